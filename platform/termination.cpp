// Termination signals become a flag that polls and pauses look at; the program
// then ends from a place where its state is whole.
#include "termination.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace plat {
namespace {

volatile std::sig_atomic_t pendingSignal = 0;
volatile std::sig_atomic_t ending = 0;
TerminationAction terminationAction = nullptr;
int wakePipe[2] = {-1, -1}; // written by the handler, watched by the waits for input

[[noreturn]] void endAsSignalled(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, signal);
    sigprocmask(SIG_UNBLOCK, &just, nullptr); // inside its own handler it is blocked
    std::raise(signal);
    _exit(128 + signal);
}

// A second signal, or one while the program is already ending, ends it at once:
// whoever sends two wants it gone, and every file write is atomic.
extern "C" void onTerminationSignal(int signal) {
    if (pendingSignal != 0 || ending != 0) endAsSignalled(signal);
    pendingSignal = signal;
    if (wakePipe[1] >= 0) {
        int saved = errno;
        [[maybe_unused]] ssize_t written = write(wakePipe[1], "", 1); // a full pipe already wakes
        errno = saved;
    }
}

} // namespace

void startSignalHandling() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);

    if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;

    struct sigaction catcher {};
    catcher.sa_handler = onTerminationSignal;
    sigemptyset(&catcher.sa_mask);
    catcher.sa_flags = SA_RESTART; // file reads go on; the flag is seen at the next poll
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &catcher, nullptr);
}

void setTerminationAction(TerminationAction action) {
    terminationAction = action;
}

bool terminationRequested() {
    return pendingSignal != 0;
}

int terminationWakeDescriptor() {
    return wakePipe[0];
}

void drainTerminationWake() {
    char bytes[64];
    if (wakePipe[0] >= 0)
        while (read(wakePipe[0], bytes, sizeof bytes) > 0) {
        }
}

void checkTermination() {
    if (pendingSignal == 0 || ending != 0) return;
    ending = 1;
    if (terminationAction) terminationAction();
    endAsSignalled(pendingSignal);
}

void endOnLostDisplay() {
    if (ending != 0) { // already on the way out: what is left to do must not draw
        std::fflush(stdout);
        _exit(0);
    }
    ending = 1;
    std::fputs("the connection to the window system is lost\n", stderr);
    if (terminationAction) terminationAction();
    std::exit(1);
}

} // namespace plat
