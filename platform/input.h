// Keyboard and mouse as the programs poll them.
#pragma once
#include <string>

namespace plat {

// "" when no key waits, one byte for a character, or byte 255 + scan code
// (up 'H', down 'P', left 'K', right 'M', ...; 255 + 'k' for the close button).
// Enter is 13, Esc 27, Backspace 8. At most 15 keys wait.
std::string inkey();
// True when a key waits, without taking it.
bool keyWaiting();

// Position, wheel count and button mask (1 left, 2 right, 4 middle); all -1 while
// the pointer is outside the window or the window lacks mouse focus.
struct MouseState {
    int x = -1;
    int y = -1;
    int wheel = -1;
    int buttons = -1;
};
MouseState getMouse();
void setMouseVisible(bool visible);

// For a program that reads single keys and never composed text: the window
// system's input methods are left out, which opens the window sooner. Call
// before the screen opens.
void leaveOutInputMethods();
void setMousePosition(int x, int y);

constexpr char keyEnter = 13;
constexpr char keyEsc = 27;
constexpr char keyBackspace = 8;
inline const std::string windowCloseKey = std::string("\xff") + "k";

} // namespace plat
