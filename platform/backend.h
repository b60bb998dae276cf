// What a backend (SDL2 window or memory script) provides to the shared platform code.
// Not for use outside platform/.
#pragma once
#include <cstdint>
#include <string>

#include "input.h"

namespace plat::backend {

bool openWindow(int width, int height);
void closeWindow();
void desktopSize(int& width, int& height);
void prepareWindowSystem(); // loads the window system now; openWindow and desktopSize load it otherwise
void setTitle(const std::string& utf8Title);
// The part of a frame that changed since the last one: columns x0..x1-1, rows y0..y1-1.
struct Changed {
    int x0, y0, x1, y1;
};
// Shows a frame of width * height pixels (0xRRGGBB) of which only the changed part
// differs from the last frame shown; a backend that cannot keep the last frame shows all.
void present(const uint32_t* pixels, int width, int height, Changed changed);
// Takes pending window events into the input state (keys queue, mouse state).
void pollEvents();
// A real or virtual pause of at most ms, no key logic; it may return earlier when
// input arrives (the shared code loops until the time is up).
void sleepMs(int ms);
// Waits for the next input for at most ms; any input (a key, the pointer, a
// button, a window event) ends it at once.
void waitForInput(int ms);
// Seconds since the last input of any kind reached the program.
double secondsSinceInput();
double clockSeconds();     // wall clock or virtual clock
double monotonicSeconds(); // for throttling presents
void setMouseVisible(bool visible);
void setMousePosition(int x, int y);
void leaveOutInputMethods(); // before the window system starts

} // namespace plat::backend

// Shared input state that backends feed from pollEvents().
namespace plat::input_state {

void pushKey(const std::string& key); // dropped when 15 keys wait
// Pointer inside the window (x, y >= 0) or outside (x = y = -1).
void setPointer(int x, int y);
// A press and its release seen in one poll are reported as pressed on this poll
// and released on the next one.
void pressButton(int buttonBit);
void releaseButton(int buttonBit);
void addWheel(int steps); // up +1, down -1
void setFocus(bool hasMouseFocus);
void reset();

// Where the program waits for input ("sleep", "inkey", "getMouse", ...), set by the
// shared code before it polls or pauses; the memory backend names it when its
// script has run out.
void setWaitingIn(const char* where);
const char* waitingIn();
bool keyQueued(); // a key waits; no poll
// A button went down and up again since the last reading: the next reading
// differs from the last one without any new input.
bool reportPending();

} // namespace plat::input_state

// Shared screen state that backends report to.
namespace plat::screen_state {

// The window was uncovered: the visible page is shown again at once.
void exposed();

} // namespace plat::screen_state
