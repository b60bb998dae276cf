// Pauses with the key rule, over the backend's plain pause.
#include "clock.h"

#include <algorithm>

#include "backend.h"
#include "screen.h"
#include "screen_pages.h"
#include "termination.h"

namespace plat {
namespace {

constexpr int sliceMs = 10; // how often a pause looks at the keys and the screen

// Waits until input comes, at most ms; true when some came. A termination signal
// ends the backend's wait too, and is acted on here.
bool waitForInputOnce(int ms) {
    double quiet = backend::secondsSinceInput();
    backend::waitForInput(ms);
    backend::pollEvents();
    checkTermination();
    return backend::secondsSinceInput() < quiet || input_state::keyQueued();
}

// Every pause looks at the window's events and at termination signals.
void pollPausing() {
    backend::pollEvents();
    checkTermination();
}

bool keyQueued() {
    pollPausing();
    presentThrottled();
    return input_state::keyQueued();
}

} // namespace

void sleepMs(int ms) {
    input_state::setWaitingIn("sleep");
    if (ms == -1) {
        // Only a key ends this pause, so it may block until input comes.
        while (!keyQueued()) {
            input_state::setWaitingIn("sleep");
            presentIfChanged();
            waitForInputOnce(longestIdleWaitMs);
        }
        return;
    }
    pollPausing();
    presentThrottled();
    if (ms <= 0) return;
    bool endsOnKey = ms >= 100;
    double end = backend::monotonicSeconds() + ms / 1000.0;
    for (;;) {
        input_state::setWaitingIn("sleep");
        if (endsOnKey && keyQueued()) return;
        int left = int((end - backend::monotonicSeconds()) * 1000.0 + 0.5); // to the nearest millisecond
        if (left < 1) break;
        backend::sleepMs(std::min(sliceMs, left));
        pollPausing();
        presentThrottled();
    }
}

void idlePause(int ms) {
    if (backend::secondsSinceInput() < quietSecondsBeforeIdleWait || input_state::keyQueued()) {
        sleepMs(ms);
        return;
    }
    input_state::setWaitingIn("sleep");
    presentIfChanged(); // nothing drawn may stay unshown while the program waits
    waitForInputOnce(longestIdleWaitMs);
    presentThrottled();
}

void inputRoundPause(int ms) {
    if (ms <= 0 || input_state::keyQueued() || input_state::reportPending()) {
        sleepMs(ms);
        return;
    }
    input_state::setWaitingIn("sleep");
    pollPausing();
    presentIfChanged(); // nothing drawn may stay unshown while the program waits
    waitForInputOnce(longestIdleWaitMs);
    presentThrottled();
}

double clockSeconds() {
    return backend::clockSeconds();
}

} // namespace plat
