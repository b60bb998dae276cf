// The one-line text entry on the graphics screen.
#pragma once
#include <cstdint>
#include <string>

enum EditMode : int32_t { editUserName = 0, editHexColour = 1 };

// Mode 0: a user name of up to 16 letters, digits and "_", ended by Enter (and
// possibly empty). Mode 1: six hexadecimal digits, upper case, returned as soon as
// the sixth is typed. Esc returns ""; the window's close button ends the program.
std::string editLine(int32_t x, int32_t y, int32_t mode);
