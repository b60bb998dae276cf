// The modal message box: up to five lines and three buttons, answered with the
// mouse, Enter or Esc, and movable by dragging.
#pragma once
#include <cstdint>
#include <string>

// text and buttons are UTF-8; the two characters backslash and n separate lines
// and button labels. Returns the chosen button (1 to 3), or 0 when the box does
// not fit on the screen (then nothing is drawn). The screen is left as it was.
// Frames and text take the current drawing colour; callers set it to white.
int32_t showMessageDialog(const std::string& text, const std::string& buttons);
