// The memory backend: a screen that is never shown, input from a script and a
// virtual clock, so that tests and the headless programs are fast, repeatable and
// always end.
//
// Script: one event per line, "<ms> <event> [args]", ms being the virtual
// millisecond at which the event takes effect; empty lines and lines starting
// with "#" are ignored. Events:
//   key <c>            one character (the rest of the line is exactly that character)
//   key ENTER|ESC|BS|TAB   13, 27, 8, 9
//   key 255 <c>        an extended key: byte 255 and the scan code c (255 H is up)
//   move <x> <y>       the pointer moves to (x, y) in the window
//   down <bit>         a button goes down: 1 left, 2 right, 4 middle
//   up <bit>           it goes up again
//   wheel <+n|-n>      n wheel steps up (+) or down (-)
//   leave              the pointer leaves the window (the mouse reads all -1)
//   close              the window's close button (255 + "k")
//   screenshot <path>  writes the visible page to a 24-bit BMP file
//   hold               the clock stands while the program waits, in real time and
//                      for at most 30 s, for a termination signal from outside
// Events take effect in stamp order (equal stamps in script order) when the
// virtual clock reaches them: keys enter the 15-key queue, pointer and button
// events change the mouse state. A sleep advances the clock by its length (one
// that ends early on a key only to that key's stamp); every poll advances it by
// 10 microseconds. A wait for input (the idle pause) ends at the next event's
// stamp.
//
// When no event is left and 60 virtual seconds have passed since the last one,
// the program writes "memory backend: out of script input while waiting in
// <where> at <ms> ms" to standard error and exits with code 97.
//
// Start-up: when the environment variable PLATFORM_SCRIPT names a file it is
// loaded as the script (a script that cannot be read or parsed ends the program
// with code 96); PLATFORM_DESKTOP=WxH sets the desktop size.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat::memory {

constexpr int outOfInputExitCode = 97;
constexpr int badScriptExitCode = 96;

// Closes the screen, clears keys, mouse and script, sets the virtual clock back
// to 0 ms and the desktop size and clock start to their defaults.
void reset();
void setDesktopSize(int width, int height); // 1280 x 1024 until set
void setClockStart(double seconds);         // clockSeconds() at virtual 0 ms; 1e9 until set
// Replaces the script; false (and a message on standard error) for a bad line.
bool loadScript(const std::string& text);
bool loadScriptFile(const std::string& path);
double virtualMs();
// Applies PLATFORM_SCRIPT and PLATFORM_DESKTOP; done once by itself at start-up.
void loadEnvironment();

// What the program did to the window, for tests to read back.
std::string windowTitle(); // UTF-8, as a window system would get it
bool mouseVisible();
int mouseWarpX(); // the last position the program moved the pointer to, -1 before
int mouseWarpY();
int presentCount();                    // frames shown since the screen opened
uint32_t presentedPixel(int x, int y); // from the last frame shown; 0 outside
// Another window painted over ours: the frame shown is colour until presented again.
void coverWindow(uint32_t colour);
// The samples asked to play, in order (the channel of a sample is its handle);
// tests clear it themselves.
std::vector<uint32_t>& playedSamples();

} // namespace plat::memory
