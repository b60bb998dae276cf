// Termination signals become a flag that polls and pauses look at; the program
// then ends from a place where its state is whole.
#include "termination.h"

#include <sys/types.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace plat {
namespace {

volatile std::sig_atomic_t pendingSignal = 0;
volatile std::sig_atomic_t ending = 0;
// Whether a further signal may end the program at once: not while a game waits to
// be kept or is being kept, since a logout or `timeout` signals the child and
// then its whole group, and the second signal would cut the save short.
volatile std::sig_atomic_t mayEndAtOnce = 1;
TerminationAction terminationAction = nullptr;
int wakePipe[2] = {-1, -1}; // written by the handler, watched by the waits for input

constexpr int endingSignals[] = {SIGTERM, SIGHUP, SIGINT};
volatile std::sig_atomic_t foregroundChild = 0;
volatile std::sig_atomic_t signalPassedOn = 0;
struct sigaction handlingBefore[std::size(endingSignals)];

[[noreturn]] void endAsSignalled(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, signal);
    sigprocmask(SIG_UNBLOCK, &just, nullptr); // inside its own handler it is blocked
    std::raise(signal);
    _exit(128 + signal);
}

// With nothing to keep, a second signal, or one while the program is already
// ending, ends it at once: whoever sends two wants it gone. With a game to keep,
// later signals are only noted; the one already pending ends the program.
extern "C" void onTerminationSignal(int signal) {
    if (mayEndAtOnce != 0 && (pendingSignal != 0 || ending != 0)) endAsSignalled(signal);
    if (pendingSignal == 0) pendingSignal = signal;
    if (wakePipe[1] >= 0) {
        int saved = errno;
        [[maybe_unused]] ssize_t written = write(wakePipe[1], "", 1); // a full pipe already wakes
        errno = saved;
    }
}

extern "C" void passOnSignal(int signal) {
    if (foregroundChild > 0) kill(foregroundChild, signal);
    if (signalPassedOn == 0) signalPassedOn = signal;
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
    for (int signal : endingSignals) sigaction(signal, &catcher, nullptr);
}

void setTerminationAction(TerminationAction action) {
    terminationAction = action;
    if (ending == 0) mayEndAtOnce = action == nullptr ? 1 : 0;
}

void allowEndingAtOnce() {
    mayEndAtOnce = 1;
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

void passSignalsTo(int pid) {
    if (pid > 0) {
        signalPassedOn = 0;
        foregroundChild = pid;
        struct sigaction passer {};
        passer.sa_handler = passOnSignal;
        sigemptyset(&passer.sa_mask);
        // No SA_RESTART: a blocked read of the child's answer returns and looks at the time left.
        for (size_t i = 0; i < std::size(endingSignals); ++i)
            sigaction(endingSignals[i], &passer, &handlingBefore[i]);
        return;
    }
    if (foregroundChild == 0) return;
    for (size_t i = 0; i < std::size(endingSignals); ++i)
        sigaction(endingSignals[i], &handlingBefore[i], nullptr);
    foregroundChild = 0;
}

int passedSignal() {
    return signalPassedOn;
}

} // namespace plat
