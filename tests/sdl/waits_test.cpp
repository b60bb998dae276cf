// A long wait of the SDL backend, with a window (on the X connection) and
// without one, ends as soon as a termination signal arrives, not when its time
// is up. Each case runs in a child process that the test signals.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "backend.h"
#include "screen.h"
#include "termination.h"
#include "x_display.h"

namespace {

constexpr int longWaitMs = 120000; // far beyond the bound below

// The child's exit code once it has ended, or -1 when it is still waiting after
// 30 s (then it is killed).
int exitAfterSignal(bool withWindow) {
    int ready[2];
    if (pipe(ready) != 0) return -2;
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        plat::startSignalHandling();
        plat::setTerminationAction([] { _exit(0); }); // acted on only after the wait
        if (withWindow && !plat::openScreen(64, 48, 6)) _exit(3);
        plat::waitVerticalRefresh();
        if (write(ready[1], "r", 1) != 1) _exit(4);
        plat::backend::sleepMs(longWaitMs);
        _exit(plat::terminationRequested() ? 5 : 6); // the wait ended, but not for the signal
    }
    close(ready[1]);
    char byte = 0;
    bool started = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (started) kill(pid, SIGTERM);
    int status = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

} // namespace

TEST(SdlWaitTest, ATerminationSignalEndsALongWaitAtOnce) {
    // With the signal seen, the wait returns and the program ends where its
    // state is whole: the termination action runs at the check after the wait.
    for (bool withWindow : {false, true}) {
        if (withWindow && !xtest::haveDisplay()) continue;
        int code = exitAfterSignal(withWindow);
        EXPECT_TRUE(code == 5 || code == 0) << (withWindow ? "with" : "without") << " a window: " << code;
    }
}
