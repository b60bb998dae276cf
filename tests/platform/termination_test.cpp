// Termination signals end the program at its next poll or pause, through the
// program's action, which later signals never cut short; with nothing to keep a
// second signal ends the program at once. Each case runs in a child
// process of its own, since the signals end it.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "clock.h"
#include "input.h"
#include "platform_fixture.h"
#include "termination.h"

using namespace plat;

namespace {

constexpr int actionExitCode = 42;

[[noreturn]] void endThroughTheAction() {
    std::_Exit(actionExitCode);
}

// The save takes long: more signals arrive meanwhile, as from a logout or
// `timeout`, which signal the program and then its whole group.
[[noreturn]] void actionInterruptedBySignals() {
    std::raise(SIGTERM);
    std::raise(SIGHUP);
    std::raise(SIGTERM);
    std::_Exit(actionExitCode);
}

// The result is out: a signal now may end the program at once.
[[noreturn]] void actionThatFinishesKeeping() {
    allowEndingAtOnce();
    std::raise(SIGTERM);
    std::_Exit(actionExitCode);
}

// Runs body in a child with signal handling started; returns its wait status.
template <typename Body> int inChild(Body body) {
    pid_t child = fork();
    if (child == 0) {
        startSignalHandling();
        body();
        std::_Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

using TerminationTest = PlatformTest;

TEST_F(TerminationTest, ASignalEndsThroughTheActionAtTheNextPoll) {
    for (int number : {SIGTERM, SIGHUP, SIGINT}) {
        int status = inChild([number] {
            setTerminationAction(endThroughTheAction);
            std::raise(number);
            if (!terminationRequested()) std::_Exit(1); // only noted so far
            getMouse();                                 // any poll ends it
            std::_Exit(2);
        });
        ASSERT_TRUE(WIFEXITED(status)) << number;
        EXPECT_EQ(WEXITSTATUS(status), actionExitCode) << number;
    }
}

TEST_F(TerminationTest, APauseEndsToo) {
    int status = inChild([] {
        setTerminationAction(endThroughTheAction);
        std::raise(SIGTERM);
        sleepMs(-1); // would wait for a key for ever
        std::_Exit(2);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), actionExitCode);
}

TEST_F(TerminationTest, WithoutAnActionTheSignalEndsTheProgramAsItWould) {
    int status = inChild([] {
        std::raise(SIGINT);
        inkey();
        std::_Exit(2);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);
}

TEST_F(TerminationTest, SignalsDuringTheActionNeverCutItShort) {
    int status = inChild([] {
        setTerminationAction(actionInterruptedBySignals);
        std::raise(SIGTERM);
        keyWaiting();
        std::_Exit(2);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), actionExitCode);
}

TEST_F(TerminationTest, ASecondSignalBeforeThePollEndsThroughTheActionToo) {
    int status = inChild([] {
        setTerminationAction(endThroughTheAction);
        std::raise(SIGTERM);
        std::raise(SIGTERM);
        getMouse();
        std::_Exit(2);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), actionExitCode);
}

TEST_F(TerminationTest, OnceAllIsKeptASignalEndsAtOnce) {
    int status = inChild([] {
        setTerminationAction(actionThatFinishesKeeping);
        std::raise(SIGTERM);
        inkey();
        std::_Exit(2);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

TEST_F(TerminationTest, WithNothingToKeepASecondSignalEndsAtOnce) {
    int status = inChild([] {
        std::raise(SIGHUP);
        std::raise(SIGHUP);
        std::_Exit(2); // never reached
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGHUP);
}

TEST_F(TerminationTest, AClosedPipeIsAFailedWriteNotAnEnd) {
    int status = inChild([] {
        int ends[2];
        if (pipe(ends) != 0) std::_Exit(3);
        close(ends[0]);
        bool failed = write(ends[1], "x", 1) < 0 && errno == EPIPE;
        std::_Exit(failed ? 0 : 4);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
