// The instructions board and the game menu. Both draw straight onto the shown
// page: the board stays until the next redraw, the menu puts back what it covered.
#include "board_menu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "clock.h"
#include "direction.h"
#include "drawing.h"
#include "engine_state.h"
#include "input.h"
#include "screen.h"
#include "screen_button.h"

namespace {

// Fill for a pile box whose dealt bit is 1; other boxes take the table colour.
constexpr uint32_t faceDownBoxColour = 0x999999;
constexpr uint32_t greyedColour = 0x606060;
// The two characters backslash and n, not a newline: the texts mark their line breaks with this
// literal pair.
const std::string lineMark = "\\n";

constexpr int32_t menuWidth = 140;
constexpr int32_t menuHeight = 110;
constexpr int32_t menuRowHeight = 15;
constexpr int32_t menuRows = 7;

int32_t roundHalfEven(double value) {
    return static_cast<int32_t>(std::nearbyint(value));
}

// Relative luminance of a colour, as contrast ratios are measured.
double luminance(uint32_t colour) {
    auto channel = [](uint32_t value) {
        double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour >> 16 & 0xFF) + 0.7152 * channel(colour >> 8 & 0xFF) +
           0.0722 * channel(colour & 0xFF);
}

// The board's text and lines: black or white, whichever stands out more from
// the table; one of the two always reaches 4.5:1, so the board reads on every
// table colour a player can choose.
uint32_t boardInk() {
    double table = luminance(libraryPalette.backgroundColour);
    // Black has luminance 0 and white 1, so these are the two contrast ratios. A table of
    // luminance 0.2 gives 5.0 against black and 1.05 / 0.25 = 4.2 against white, so the ink is
    // black.
    double againstBlack = (table + 0.05) / 0.05;
    double againstWhite = 1.05 / (table + 0.05);
    return againstBlack >= againstWhite ? 0x000000 : 0xFFFFFF;
}

// Draws one outline box per card, up to visibleAtLoad of them, stepping along the pile's
// direction, then the pile's letter. Crosswise turns the box: with u = 40 it is 40×60 upright and
// 60×40 crosswise.
void drawBoardPile(const Pile& pile, uint32_t ink) {
    int32_t u = engine.unit;
    int32_t h = u / 2;
    int32_t q = u / 4;
    int32_t c = (pile.flags & flagCrosswise) ? 1 : 0;
    int32_t x = pile.gridX;
    int32_t y = pile.gridY;
    int32_t n = std::min<int32_t>(pile.dealtLength, pile.capacity);
    // Once a pile with a nonzero tightFrom reaches that length, the boxes overlap closer: one
    // half-unit per step instead of two.
    int32_t step = (pile.tightFrom > 0 && n >= pile.tightFrom) ? 1 : 2;
    int32_t boxW = h * c + u;
    int32_t boxH = (3 - c) * u / 2;
    for (int32_t i = 0; i < n && i < pile.visibleAtLoad; ++i) {
        // A negative x skips the drawing but still moves the position, so later boxes can come
        // into view.
        if (x >= 0) {
            int32_t left = h * x + q * c + 20;
            int32_t top = h * y + q * (1 - c) + 20;
            plat::drawBox(left, top, left + boxW, top + boxH, ink);
            uint32_t fill = testDealtBit(pile, i) == 1 ? faceDownBoxColour : libraryPalette.backgroundColour;
            plat::fillBox(left + 1, top + 1, left + boxW - 1, top + boxH - 1, fill);
        }
        // The offset is applied only between boxes, so x and y end at the last box drawn, which is
        // where the letter goes.
        if (i < n - 1 && i < pile.visibleAtLoad - 1)
            offsetByDirection(pile.direction, x, y, -step, step, -step, step);
    }
    if (x >= 0 && y >= 0 && pile.visibleAtLoad > 0)
        plat::drawText(h * (x + 1 + c) + 17, h * (y + 2 - c) + 17, std::string(1, char(pile.letter)), ink);
}

// Draws text as lines of at most width characters, breaking at "\n" marks
// first and else at the last blank. A word longer than a line is cut at the
// width.
void drawWrappedLines(std::string text, int32_t x, int32_t y, int32_t width, int32_t advanceAfterMark,
                      int32_t advanceAfterBlank, uint32_t ink) {
    // Keeps width - 1 from going negative in the rfind below.
    width = std::max(1, width);
    while (!text.empty()) {
        size_t mark = text.find(lineMark);
        // A mark is honoured only if it starts within the width; otherwise the line breaks at a
        // blank first.
        if (mark != std::string::npos && static_cast<int32_t>(mark) < width) {
            plat::drawText(x, y, text.substr(0, mark), ink);
            text.erase(0, mark + lineMark.size());
            y += advanceAfterMark;
            continue;
        }
        // Searches for the last blank at or before index width - 1, and that blank is dropped.
        // With width 10, "the quick brown" finds the blank at 9, draws "the quick" and leaves
        // "brown".
        size_t blank = text.rfind(' ', static_cast<size_t>(width - 1));
        if (blank != std::string::npos) {
            plat::drawText(x, y, text.substr(0, blank), ink);
            text.erase(0, blank + 1);
        } else {
            plat::drawText(x, y, text.substr(0, static_cast<size_t>(width)), ink);
            text.erase(0, static_cast<size_t>(width));
        }
        y += advanceAfterBlank;
    }
}

void waitForKey() {
    while (plat::inkey().empty()) plat::sleepMs(-1);
}

bool isActiveRow(int32_t row) {
    // Row 4 is the dashed separator. Row 0 means the pointer is off the menu.
    if (row < 1 || row > menuRows || row == 4) return false;
    if (row == 2 && engine.playerName.empty()) return false;
    if (row == 5 && engine.undoAvailable <= 0) return false;
    return true;
}

// The greyed rows follow the same conditions as isActiveRow. The tick beside row 6 shows that
// animation is on.
void drawMenuRows(int32_t mx, int32_t my) {
    uint32_t colour = plat::drawColour();
    auto rowY = [my](int32_t row) { return my + 5 + menuRowHeight * (row - 1); };
    plat::drawText(mx + 16, rowY(1), "Spielabruch", colour);
    plat::drawText(mx + 16, rowY(2), "neues Spiel", engine.playerName.empty() ? greyedColour : 0x000000);
    plat::drawText(mx + 16, rowY(3), "speichern/Ende", colour);
    plat::drawText(mx + 2, rowY(4), std::string(17, '-'), colour);
    plat::drawText(mx + 16, rowY(5),
                   "zur\x81"
                   "cknehmen",
                   engine.undoAvailable > 0 ? 0x000000 : greyedColour);
    plat::drawText(mx + 16, rowY(6), "Animation", colour);
    plat::drawText(mx + 16, rowY(7), "Anleitung", colour);
    if (engine.animationOn != 0) {
        plat::drawLine(mx + 5, my + 83, mx + 8, my + 86, colour);
        plat::drawLineTo(mx + 11, my + 80, colour);
    }
}

int32_t rowUnderPointer(const plat::MouseState& mouse, int32_t mx, int32_t my) {
    // The test has no right edge. The height of 110 allows a quotient of 7, so the result is
    // clamped: an offset of 108 gives 8, and 8 becomes 7.
    if (!(mouse.x > mx && mouse.y > my && mouse.y < my + menuHeight)) return 0;
    return std::min((mouse.y - my) / menuRowHeight + 1, menuRows);
}

} // namespace

void drawBoard() {
    int32_t u = engine.unit;
    int32_t h = u / 2;
    int32_t W = engine.tableColumns;
    int32_t H = engine.tableRows;
    uint32_t ink = boardInk();
    plat::clearScreen(libraryPalette.backgroundColour);
    plat::drawBox(20, 20, 20 + (W + 2) * h, 20 + (H + 4) * h, ink);
    // Piles are numbered from 1 and drawn from last to first, so lower-numbered piles end up on
    // top.
    for (int32_t i = engine.pileCount; i >= 1; --i) drawBoardPile(engine.piles[i], ink);

    int32_t textX = (u * W) / 2 + 5 * u;
    plat::drawText(textX, 40, engine.patienceTitle, ink);
    // The appended mark makes the last line end at that mark. Without it, a short tail would still
    // be split at its last blank. The width is in characters: W = 16 gives 10 - 3 = 7.
    drawWrappedLines(engine.remarkText + lineMark, textX, 6 * u, roundHalfEven(W * 0.625 - 3), u, u, ink);
    drawWrappedLines(engine.instructionsText + lineMark, 2 * u, h * H + 7 * u, roundHalfEven(u * W * 0.125),
                     2 * u, u, ink);

    waitForKey();
    // The board lasts only until a key is pressed; the redraw puts the table back over it.
    redrawTable(0);
}

int32_t showGameMenu() {
    int32_t mx = (engine.tableColumns + 4) * engine.unit - menuWidth;
    int32_t my = (engine.tableRows + 8) * engine.unit - 128;

    plat::Image saved;
    // The exact 140×110 area under the menu, put back on every exit below.
    plat::getImage(mx, my, mx + menuWidth - 1, my + menuHeight - 1, saved);
    // Drawn with Xor, so putting the bar twice on the same row clears its highlight again.
    plat::Image bar = plat::createImage(menuWidth, 18, libraryPalette.darkColour);

    plat::fillBox(mx, my, mx + 139, my + 109, libraryPalette.lightColour);
    plat::fillBox(mx, my + 109, mx + 139, my + 109, libraryPalette.darkColour);
    drawMenuRows(mx, my);

    plat::MouseState mouse;
    // Waits until every button is released, so the click that opened the menu is not taken as a
    // choice.
    do {
        mouse = plat::getMouse();
        plat::sleepMs(1);
    } while (mouse.buttons != 0);

    int32_t highlighted = 0;
    int32_t result = 0;
    while (true) {
        mouse = plat::getMouse();
        // Button value 2 cancels the menu and returns 0.
        if (mouse.buttons == 2) {
            result = 0;
            break;
        }
        int32_t row = rowUnderPointer(mouse, mx, my);
        if (row != highlighted) {
            // Only active rows were ever highlighted, so only they need to be cleared.
            if (isActiveRow(highlighted))
                plat::putImage(mx, my + menuRowHeight * (highlighted - 1), bar, plat::PutMode::Xor);
            if (isActiveRow(row)) plat::putImage(mx, my + menuRowHeight * (row - 1), bar, plat::PutMode::Xor);
            highlighted = row;
        }
        std::string key = plat::inkey();
        if (key == plat::windowCloseKey) {
            // A window close gives -1, apart from every row number.
            result = -1;
            break;
        }
        if (mouse.buttons == 1 || key == std::string(1, plat::keyEsc)) {
            // Returns the row number as tracked, 0 when the pointer is off the menu. isActiveRow
            // is not checked here.
            result = highlighted;
            break;
        }
    }

    plat::putImage(mx, my, saved, plat::PutMode::Opaque);
    return result;
}
