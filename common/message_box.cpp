#include "message_box.h"

#include <algorithm>
#include <array>
#include <vector>

#include "clock.h"
#include "image.h"
#include "input.h"
#include "screen.h"
#include "screen_button.h"
#include "text_convert.h"

namespace {

const std::string separator = "\\n";

int32_t length(const std::string& text) {
    return static_cast<int32_t>(text.size());
}

// The labels of up to three buttons; the third keeps any further separators.
std::array<std::string, 3> splitLabels(const std::string& buttons, int32_t screenWidth) {
    std::array<std::string, 3> labels;
    size_t first = buttons.find(separator);
    if (first == std::string::npos) {
        labels[0] = buttons.substr(0, screenWidth / 10);
        return labels;
    }
    const size_t cut = screenWidth / 30;
    labels[0] = buttons.substr(0, std::min(first, cut));
    const std::string after = buttons.substr(first + separator.size());
    size_t second = after.find(separator);
    labels[1] = after.substr(0, std::min(second, cut));
    if (second != std::string::npos) labels[2] = after.substr(second + separator.size());
    return labels;
}

// At most five lines; the fifth keeps any further separators as characters.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    size_t p;
    while (lines.size() < 4 && (p = text.find(separator, from)) != std::string::npos) {
        lines.push_back(text.substr(from, p - from));
        from = p + separator.size();
    }
    lines.push_back(text.substr(from));
    return lines;
}

bool pressedKey(const std::string& key) {
    return key == std::string(1, plat::keyEnter) || key == std::string(1, plat::keyEsc);
}

// The box's measures in pixels. Text stands in glyphs 8 pixels wide on lines 20
// pixels apart; the 16 pixels of a glyph sit centred in the screen's text cell.
constexpr int32_t glyphWidth = 8;
constexpr int32_t linePitch = 20;
constexpr int32_t glyphHeight = 16;
constexpr int32_t textIndent = 12;       // the lines' left edge from the box's
constexpr int32_t textMargins = 24;      // the box's width beyond its longest line
constexpr int32_t heightBeyondText = 84; // the box's height beyond its lines: margins and the button row
constexpr int32_t shiftLeft = 4;         // the box stands this far left of the screen's middle
constexpr int32_t raiseAboveMiddle = 35; // and its top this far above the middle less half its lines
constexpr int32_t buttonPadding = 10;    // a button's width beyond its longest label
constexpr int32_t labelIndent = 6;       // a label's left edge from its button's, for the longest label
constexpr int32_t buttonTopUp = 46;      // a button's outer outline, counted up from the box's bottom
constexpr int32_t buttonBottomUp = 23;
constexpr int32_t labelTopUp = 42; // a label's top, counted up from the box's bottom
// Free space around the buttons that the box keeps at least, by their number.
constexpr std::array<int32_t, 3> buttonRowMargin = {20, 30, 55};
// The gaps between buttons. Of two, the second begins 8 pixels right of the
// box's middle; of three, the middle one stands 2 pixels left of it.
constexpr int32_t gapOfTwo = 14;
constexpr int32_t gapOfThree = 15;
constexpr int32_t secondOfTwoFromMiddle = 8;
constexpr int32_t middleOfThreeShift = 2;
// The frame: the panel colour reaches 2 pixels beyond the outer outline, whose
// right and bottom edges lie 5 pixels inside the box's width and height; the
// two inner outlines lie 2 and 3 pixels inside it.
constexpr int32_t panelBorder = 2;
constexpr int32_t outlineEnd = 5;

struct Box {
    int32_t x, y; // the outer outline's top left corner
    int32_t width, height;
    int32_t labelWidth;  // the longest label, in characters
    int32_t glyphOffset; // a glyph's top within its text cell
    std::array<std::string, 3> labels;
    int buttonCount;
    std::vector<std::string> lines;
    int32_t lineColumns;             // the characters of a line that are drawn
    std::vector<int32_t> buttonLeft; // from x

    int32_t buttonWidth() const { return glyphWidth * labelWidth + buttonPadding; }
    int32_t left(size_t i) const { return x + buttonLeft[i]; }
    int32_t right(size_t i) const { return left(i) + buttonWidth(); }
    int32_t top() const { return y + height - buttonTopUp; }
    int32_t bottom() const { return y + height - buttonBottomUp; }
    // Strictly inside the button's outer outline.
    bool onButton(size_t i, int32_t mx, int32_t my) const {
        return left(i) < mx && mx < right(i) && top() < my && my < bottom();
    }
    bool outside(int32_t mx, int32_t my) const {
        return mx < x || my < y || mx > x + width || my > y + height;
    }
    void drawLabel(size_t i, uint32_t colour) const {
        // Shorter labels stand centred on the longest one.
        const int32_t centring = glyphWidth * (labelWidth - length(labels[i])) / 2;
        plat::drawText(left(i) + centring + labelIndent, y + height - labelTopUp + glyphOffset, labels[i],
                       colour);
    }
    void drawPressed(size_t i) const {
        plat::fillBox(left(i) + 1, top() + 1, right(i) - 1, bottom() - 1, plat::drawColour());
        drawLabel(i, libraryPalette.panelColour);
    }
    void drawReleased(size_t i) const {
        plat::fillBox(left(i) + 2, top() + 2, right(i) - 2, bottom() - 2, libraryPalette.panelColour);
        drawLabel(i, plat::drawColour());
    }
    void saveUnder(plat::Image& image) const {
        plat::getImage(x - panelBorder, y - panelBorder, x + width - 3, y + height - 3, image);
    }
    void putBack(const plat::Image& image) const {
        plat::putImage(x - panelBorder, y - panelBorder, image, plat::PutMode::Opaque);
    }
};

// Labels and lines, converted to the screen's code page before they are measured.
void takeText(Box& box, const std::string& text, const std::string& buttons) {
    std::string convertedButtons = buttons;
    convertUmlauts(convertedButtons, 0);
    box.labels = splitLabels(convertedButtons, plat::screenWidth());
    box.labelWidth = 0;
    for (const std::string& label : box.labels) box.labelWidth = std::max(box.labelWidth, length(label));
    box.buttonCount = !box.labels[2].empty() ? 3 : !box.labels[1].empty() ? 2 : 1;

    std::string convertedText = text;
    convertUmlauts(convertedText, 0);
    box.lines = splitLines(convertedText);
    int32_t longest = 0;
    for (const std::string& line : box.lines) longest = std::max(longest, length(line));
    // A line keeps two columns of the screen free.
    box.lineColumns = std::min(longest, plat::screenWidth() / glyphWidth - 2);
}

// The box's size and place, wide enough for its lines and its buttons, and the
// buttons' places in it. False when the box does not fit on the screen.
bool measure(Box& box) {
    const int32_t screenWidth = plat::screenWidth();
    const int32_t screenHeight = plat::screenHeight();
    const int32_t lineCount = static_cast<int32_t>(box.lines.size());
    const int32_t buttonWidth = box.buttonWidth();
    const int32_t count = box.buttonCount;

    // A screen of odd size makes the box one pixel larger.
    box.width = std::max(screenWidth % 2 + glyphWidth * box.lineColumns + textMargins,
                         count * buttonWidth + buttonRowMargin[static_cast<size_t>(count - 1)]);
    box.height = screenHeight % 2 + linePitch * lineCount + heightBeyondText;
    box.x = (screenWidth - box.width) / 2 - shiftLeft;
    box.y = screenHeight / 2 - linePitch * lineCount / 2 - raiseAboveMiddle;
    if (!(box.width < screenWidth && box.height < screenHeight)) return false;

    // Drawn, a line is cut no shorter than the buttons' labels take together.
    box.lineColumns = std::max(box.lineColumns, count * (box.labelWidth + 3));
    const int32_t middle = box.width / 2;
    if (count == 3) {
        const int32_t second = middle - buttonWidth / 2 - middleOfThreeShift;
        box.buttonLeft = {second - buttonWidth - gapOfThree, second, second + buttonWidth + gapOfThree};
    } else if (count == 2) {
        const int32_t second = middle + secondOfTwoFromMiddle;
        box.buttonLeft = {second - buttonWidth - gapOfTwo, second};
    } else {
        box.buttonLeft = {middle - buttonWidth / 2};
    }
    box.glyphOffset = (glyphHeight - plat::cellHeight()) / 2;
    return true;
}

// Panel, frame of three outlines, the lines and the buttons in the drawing colour.
void drawBoxOnScreen(const Box& box) {
    const int32_t x = box.x;
    const int32_t y = box.y;
    const int32_t right = x + box.width - outlineEnd;
    const int32_t bottom = y + box.height - outlineEnd;
    plat::fillBox(x - panelBorder, y - panelBorder, right + 2, bottom + 2, libraryPalette.panelColour);
    const uint32_t ink = plat::drawColour();
    plat::drawBox(x, y, right, bottom, ink);
    plat::drawBox(x + 2, y + 2, right - 2, bottom - 2, ink);
    plat::drawBox(x + 3, y + 3, right - 3, bottom - 3, ink);
    for (size_t i = 0; i < box.lines.size(); ++i) {
        const int32_t lineTop =
            y + linePitch * static_cast<int32_t>(i + 1) + box.glyphOffset - glyphHeight / 2;
        plat::drawText(x + textIndent, lineTop, box.lines[i].substr(0, box.lineColumns), ink);
    }
    for (size_t i = 0; i < static_cast<size_t>(box.buttonCount); ++i) {
        plat::drawBox(box.left(i), box.top(), box.right(i), box.bottom(), ink);
        plat::drawBox(box.left(i) + 1, box.top() + 1, box.right(i) - 1, box.bottom() - 1, ink);
        box.drawLabel(i, ink);
    }
}

plat::MouseState pollMouse() {
    plat::sleepMs(1);
    return plat::getMouse();
}

// Waits with all buttons up for a key that answers or a left press.
plat::MouseState waitForPressOrKey(std::string& key) {
    plat::MouseState mouse = plat::getMouse();
    while (mouse.buttons > 0) mouse = pollMouse();
    key = plat::inkey();
    while (mouse.buttons != 1 && !pressedKey(key)) {
        mouse = pollMouse();
        key = plat::inkey();
    }
    return mouse;
}

// Esc answers with the last button there is.
int32_t lastButton(const Box& box) {
    for (int i = 3; i >= 1; --i)
        if (!box.labels[static_cast<size_t>(i - 1)].empty()) return i;
    return 0;
}

// Follows the mouse until it is released; a drag carries the box along, kept
// within the screen. Returns where the mouse was last seen.
plat::MouseState followUntilRelease(Box& box, plat::MouseState mouse, bool dragging, plat::Image& background,
                                    const plat::Image& boxImage) {
    int32_t lastX = mouse.x;
    int32_t lastY = mouse.y;
    while (mouse.buttons != 0) {
        mouse = pollMouse();
        // The pointer leaving the window ends a drag.
        if (dragging && mouse.buttons < 0) dragging = false;
        if (mouse.buttons < 0) continue;
        if (dragging && (mouse.x != lastX || mouse.y != lastY)) {
            plat::lockScreen();
            box.putBack(background);
            box.x = std::clamp(box.x + mouse.x - lastX, panelBorder, plat::screenWidth() - box.width + 1);
            box.y = std::clamp(box.y + mouse.y - lastY, panelBorder, plat::screenHeight() - box.height + 1);
            box.saveUnder(background);
            box.putBack(boxImage);
            plat::unlockScreen();
        }
        lastX = mouse.x;
        lastY = mouse.y;
    }
    plat::MouseState last;
    last.x = lastX;
    last.y = lastY;
    return last;
}

} // namespace

int32_t showMessageDialog(const std::string& text, const std::string& buttons) {
    Box box;
    takeText(box, text, buttons);
    if (!measure(box)) return 0;

    plat::Image background;
    plat::Image boxImage;
    plat::lockScreen();
    box.saveUnder(background);
    drawBoxOnScreen(box);
    box.saveUnder(boxImage);
    plat::unlockScreen();

    int32_t answer = -1;
    while (answer < 0) {
        std::string key;
        plat::MouseState mouse = waitForPressOrKey(key);
        if (key == std::string(1, plat::keyEnter)) {
            answer = 1;
            break;
        }
        if (key == std::string(1, plat::keyEsc)) {
            answer = lastButton(box);
            break;
        }

        // The button pressed, 0 for a press outside the box, -1 for one that drags it.
        int32_t choice = -1;
        for (size_t i = 0; i < static_cast<size_t>(box.buttonCount); ++i) {
            if (box.onButton(i, mouse.x, mouse.y)) {
                choice = static_cast<int32_t>(i) + 1;
                box.drawPressed(i);
            }
        }
        if (choice == -1 && box.outside(mouse.x, mouse.y)) choice = 0;

        const plat::MouseState released = followUntilRelease(box, mouse, choice == -1, background, boxImage);
        if (choice <= 0) continue;

        // A press counts where it is released on the button it began on.
        box.drawReleased(static_cast<size_t>(choice - 1));
        if (box.onButton(static_cast<size_t>(choice - 1), released.x, released.y)) answer = choice;
    }

    box.putBack(background);
    return answer;
}
