/*
 * Holds the library palette and builds, hit-tests and draws buttons. coloursOf reads the palette
 * at every draw, so a changed palette shows on the next drawing. A button whose height is 0 or
 * less is drawn as a label instead of a framed box.
 */
#include "screen_button.h"

#include "screen.h"

LibraryPalette libraryPalette = enginePalette;

ScreenButton resetScreenButton() {
    return ScreenButton{-1, -1, 0, 0, 1, ""};
}

ScreenButton setScreenButton(int32_t x, int32_t y, int32_t width, int32_t height, int32_t doubleFrame,
                             const std::string& caption) {
    return ScreenButton{x, y, width, height, doubleFrame, caption};
}

// Edges count as inside, so a button of width 10 at x 5 takes clicks from 5 to 15. The result is
// -1 for a hit and 0 otherwise.
int32_t hitScreenButton(const ScreenButton& button, int32_t px, int32_t py) {
    bool inside =
        button.x <= px && px <= button.x + button.width && button.y <= py && py <= button.y + button.height;
    return inside ? -1 : 0;
}

namespace {

struct StyleColours {
    uint32_t frame;
    uint32_t fill;
    uint32_t text;
};

StyleColours coloursOf(int32_t style) {
    const LibraryPalette& p = libraryPalette;
    switch (style) {
    case styleNormal:
        return {p.foregroundColour, p.backgroundColour, p.foregroundColour};
    case stylePressed:
        return {p.foregroundColour, p.foregroundColour, p.backgroundColour};
    case styleMarked:
        return {p.foregroundColour, p.darkColour, p.lightColour};
    case styleDisabled:
        return {p.darkColour, p.backgroundColour, p.darkColour};
    default:
        // An unknown style draws frame, fill and text all black.
        return {0x000000, 0x000000, 0x000000};
    }
}

} // namespace

void drawScreenButton(const ScreenButton& button, int32_t style) {
    const int32_t x = button.x;
    const int32_t y = button.y;
    const int32_t len = static_cast<int32_t>(button.caption.size());
    if (button.height <= 0) {
        // A label: a band seventeen rows high behind text in the current colour.
        plat::fillBox(x, y, x + button.width - 1, y + 16, libraryPalette.backgroundColour);
        plat::drawText(x + button.width / 2 - 4 * len, y + 1, button.caption, plat::drawColour());
        return;
    }
    const StyleColours c = coloursOf(style);
    // The fill stops one pixel short of the right and bottom edges, where the outer frame is
    // drawn.
    plat::fillBox(x, y, x + button.width - 2, y + button.height - 2, c.fill);
    plat::drawBox(x, y, x + button.width - 1, y + button.height - 1, c.frame);
    // Only bit 0 of doubleFrame adds the inner frame.
    if (button.doubleFrame & 1)
        plat::drawBox(x + 1, y + 1, x + button.width - 2, y + button.height - 2, c.frame);
    // Centring assumes eight pixels per byte: a 5-byte caption on a 100-wide button starts 31
    // pixels in.
    plat::drawText(x + button.width / 2 - 4 * len + 1, y + button.height / 2 - plat::cellHeight() / 2 + 1,
                   button.caption, c.text);
}
