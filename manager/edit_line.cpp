/*
 * Reads one line of typed text on the graphics screen. Each pass clears the entry box, redraws the
 * text so far, then blocks for a single key and applies it. Names end on Enter; colours end as
 * soon as the sixth digit is typed.
 */
#include "edit_line.h"

#include <cstdlib>

#include "clock.h"
#include "input.h"
#include "screen.h"
#include "screen_button.h"

namespace {

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isNameCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

std::string waitForKey() {
    for (;;) {
        std::string key = plat::inkey();
        if (!key.empty()) return key;
        plat::sleepMs(1);
    }
}

} // namespace

std::string editLine(int32_t x, int32_t y, int32_t mode) {
    // The box is 8 pixels per character wide: 16 characters give 128 pixels, 6 give 48.
    const size_t longest = mode == editHexColour ? 6 : 16;
    std::string text;
    for (;;) {
        plat::fillBox(x, y, x + 8 * int32_t(longest), y + 15, libraryPalette.backgroundColour);
        plat::drawText(x, y, text, plat::drawColour());
        const std::string key = waitForKey();
        if (key == plat::windowCloseKey) std::exit(0);
        // Keys that arrive as more than one character are ignored.
        if (key.size() != 1) continue;
        const char c = key[0];
        if (c == plat::keyEsc) return "";
        if (c == plat::keyBackspace) {
            if (!text.empty()) text.pop_back();
        } else if (mode == editHexColour) {
            // Lower-case hex letters are raised: 'c' becomes 'C'. Digits and upper case lie below
            // 'a' and pass unchanged.
            if (isHexDigit(c) && text.size() < longest) text += c >= 'a' ? char(c - 'a' + 'A') : c;
            if (text.size() == longest) return text;
        } else if (c == plat::keyEnter) {
            return text;
        } else if (isNameCharacter(c) && text.size() < longest) {
            text += c;
        }
    }
}
