// Pauses with the key rule, over the backend's plain pause.
#include "clock.h"

#include <algorithm>

#include "backend.h"
#include "screen_pages.h"
#include "termination.h"

namespace plat {
namespace {

constexpr int sliceMs = 10; // how often a pause looks at the keys and the screen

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
        while (!keyQueued()) {
            input_state::setWaitingIn("sleep");
            backend::sleepMs(sliceMs);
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

double clockSeconds() {
    return backend::clockSeconds();
}

} // namespace plat
