// The key queue and mouse state that backends feed and the programs poll.
#include "input.h"

#include <deque>

#include "backend.h"
#include "screen.h"
#include "screen_pages.h"
#include "termination.h"

namespace plat {
namespace {

// Keys that arrive while this many are waiting are dropped by pushKey.
constexpr size_t maxWaitingKeys = 15;

// The one state that backends change through input_state and that the polling functions read. A
// coordinate of -1 means no pointer position.
struct InputState {
    std::deque<std::string> keys;
    int x = -1;
    int y = -1;
    bool focus = true;
    int held = 0;    // buttons down now
    int pressed = 0; // buttons pressed since the last poll, shown once even if already released
    int wheel = 0;
    const char* waitingIn = "poll";
};

InputState input;

// The pointer counts as inside only with focus and a non-negative position. While no screen is
// open, any such position counts as inside.
bool pointerInside() {
    if (!input.focus || input.x < 0 || input.y < 0) return false;
    return !screenIsOpen() || (input.x < screenWidth() && input.y < screenHeight());
}

// Records where the program is waiting, for the backend's messages, and lets the backend apply its
// events. Because it then checks termination and presents, every polling call also drives the
// display.
void poll(const char* where) {
    input.waitingIn = where;
    backend::pollEvents();
    checkTermination();
    presentThrottled();
}

} // namespace

namespace input_state {

void pushKey(const std::string& key) {
    // Empty keys and keys beyond the queue limit are dropped without notice.
    if (!key.empty() && input.keys.size() < maxWaitingKeys) input.keys.push_back(key);
}

void setPointer(int x, int y) {
    input.x = x;
    input.y = y;
}

void pressButton(int buttonBit) {
    input.held |= buttonBit;
    input.pressed |= buttonBit;
}

void releaseButton(int buttonBit) {
    input.held &= ~buttonBit;
}
void addWheel(int steps) {
    input.wheel += steps;
}
void setFocus(bool hasMouseFocus) {
    input.focus = hasMouseFocus;
}
void reset() {
    input = InputState{};
}
void setWaitingIn(const char* where) {
    input.waitingIn = where;
}
const char* waitingIn() {
    return input.waitingIn;
}
bool keyQueued() {
    return !input.keys.empty();
}
bool reportPending() {
    // True when a button went down and came back up before any poll saw it.
    return (input.pressed & ~input.held) != 0;
}

} // namespace input_state

std::string inkey() {
    poll("inkey");
    if (input.keys.empty()) return "";
    std::string key = input.keys.front();
    input.keys.pop_front();
    return key;
}

bool keyWaiting() {
    poll("keyWaiting");
    return !input.keys.empty();
}

MouseState getMouse() {
    poll("getMouse");
    // A click released between polls still reads once here. pressed is cleared even when the
    // pointer is outside, so such a click is lost.
    int buttons = input.held | input.pressed;
    input.pressed = 0;
    // A default MouseState reads all -1.
    if (!pointerInside()) return MouseState{};
    return MouseState{input.x, input.y, input.wheel, buttons};
}

void setMouseVisible(bool visible) {
    backend::setMouseVisible(visible);
}

void leaveOutInputMethods() {
    backend::leaveOutInputMethods();
}
void setMousePosition(int x, int y) {
    backend::setMousePosition(x, y);
}

} // namespace plat
