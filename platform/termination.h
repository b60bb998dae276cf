// Ending the program from outside: SIGTERM, SIGHUP and SIGINT, and a window
// system that has gone away. Neither may end a game without keeping it, so the
// signal only raises a flag, and the program ends at its next poll or pause,
// where its state is whole.
#pragma once

namespace plat {

// Catches SIGTERM, SIGHUP and SIGINT (while no action is set, a second one ends
// the program at once, as the signal would) and ignores SIGPIPE, so that a print to a closed pipe fails
// instead of killing the program. Called first thing in main.
void startSignalHandling();

// What the program does to end when it is told to: keep what must be kept and
// end; it never returns. Without one (before a game exists) a signal ends the
// program as it would have without a handler, and a lost display ends it with
// exit code 1. While an action is set, and while it runs, further signals are
// only noted, so that what it keeps is always kept whole.
using TerminationAction = void (*)();
void setTerminationAction(TerminationAction action);

// Everything is kept (the result is out): from now on a signal may end the
// program at once again.
void allowEndingAtOnce();

// Called by every poll and pause: runs the termination action when a signal
// has arrived.
void checkTermination();

// The window system's connection is gone: nothing may be drawn or polled any
// more; runs the termination action at once. Never returns.
[[noreturn]] void endOnLostDisplay();

// A termination signal has arrived (for tests and blocking waits).
bool terminationRequested();

// While a child program runs in the foreground (pid > 0): SIGTERM, SIGHUP and
// SIGINT are passed on to it and noted for passedSignal, so that the child can
// keep its work and answer before this program ends. pid 0 gives the signals
// back the handling they had.
void passSignalsTo(int pid);
// The first signal passed on since passSignalsTo; 0 when none came.
int passedSignal();
// A descriptor that turns readable when a termination signal arrives, so that a
// wait for input that watches it too ends at once (-1 before startSignalHandling).
// The waiter empties it with drainTerminationWake; the flag stays until acted on.
int terminationWakeDescriptor();
void drainTerminationWake();

} // namespace plat
