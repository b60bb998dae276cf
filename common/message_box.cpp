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

struct Box {
    int32_t x, y, w, h;
    int32_t o;      // the longest label
    int32_t labelY; // the labels' top, counted from the bottom edge y + h
    std::array<std::string, 3> labels;
    std::vector<int32_t> bx; // button offsets from x

    int32_t left(size_t i) const { return x + bx[i]; }
    int32_t top() const { return y + h - 46; }
    // Strictly inside the button's outer outline.
    bool onButton(size_t i, int32_t mx, int32_t my) const {
        return left(i) < mx && mx < left(i) + 8 * o + 10 && top() < my && my < y + h - 23;
    }
    void drawLabel(size_t i, uint32_t colour) const {
        plat::drawText(left(i) + 4 * (o - length(labels[i])) + 6, y + h + labelY, labels[i], colour);
    }
    void drawPressed(size_t i) const {
        plat::fillBox(left(i) + 1, top() + 1, left(i) + 8 * o + 9, y + h - 24, plat::drawColour());
        drawLabel(i, libraryPalette.panelColour);
    }
    void drawReleased(size_t i) const {
        plat::fillBox(left(i) + 2, top() + 2, left(i) + 8 * o + 8, y + h - 25, libraryPalette.panelColour);
        drawLabel(i, plat::drawColour());
    }
    void saveUnder(plat::Image& image) const { plat::getImage(x - 2, y - 2, x + w - 3, y + h - 3, image); }
};

plat::MouseState pollMouse() {
    plat::sleepMs(1);
    return plat::getMouse();
}

} // namespace

int32_t showMessageDialog(const std::string& text, const std::string& buttons) {
    const int32_t sw = plat::screenWidth();
    const int32_t sh = plat::screenHeight();
    const int32_t cellH = plat::cellHeight();

    std::string convertedButtons = buttons;
    convertUmlauts(convertedButtons, 0);
    Box box;
    box.labels = splitLabels(convertedButtons, sw);
    box.o = 0;
    for (const std::string& label : box.labels) box.o = std::max(box.o, length(label));
    const int32_t o = box.o;
    const int count = !box.labels[2].empty() ? 3 : !box.labels[1].empty() ? 2 : 1;

    std::string convertedText = text;
    convertUmlauts(convertedText, 0);
    const std::vector<std::string> lines = splitLines(convertedText);
    const int32_t n = static_cast<int32_t>(lines.size());
    int32_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, length(line));
    int32_t l = std::min(longest, sw / 8 - 2);

    int32_t w = sw % 2 + 8 * l + 24;
    const int32_t h = sh % 2 + 20 * n + 84;
    int32_t y = sh / 2 - 10 * n - 35;
    const int32_t minimumWidth[] = {8 * o + 30, 16 * o + 50, 24 * o + 85};
    w = std::max(w, minimumWidth[count - 1]);
    int32_t x = (sw - w) / 2 - 4;
    if (!(w < sw && h < sh)) return 0;

    if (count == 3) {
        l = std::max(l, 3 * o + 9);
        box.bx = {w / 2 - 12 * o - 32, w / 2 - 4 * o - 7, w / 2 + 4 * o + 18};
    } else if (count == 2) {
        l = std::max(l, 2 * o + 6);
        box.bx = {w / 2 - 8 * o - 16, w / 2 + 8};
    } else {
        l = std::max(l, o + 3);
        box.bx = {w / 2 - 4 * o - 5};
    }
    box.x = x;
    box.y = y;
    box.w = w;
    box.h = h;
    box.labelY = (16 - cellH) / 2 - 42;

    plat::Image background;
    plat::Image boxImage;
    plat::lockScreen();
    box.saveUnder(background);
    plat::fillBox(x - 2, y - 2, x + w - 3, y + h - 3, libraryPalette.panelColour);
    const uint32_t ink = plat::drawColour();
    plat::drawBox(x, y, x + w - 5, y + h - 5, ink);
    plat::drawBox(x + 2, y + 2, x + w - 7, y + h - 7, ink);
    plat::drawBox(x + 3, y + 3, x + w - 8, y + h - 8, ink);
    for (int32_t i = 1; i <= n; ++i)
        plat::drawText(x + 12, y + 20 * i + (16 - cellH) / 2 - 8, lines[i - 1].substr(0, l), ink);
    for (int i = 0; i < count; ++i) {
        const int32_t bx = x + box.bx[i];
        plat::drawBox(bx, y + h - 46, bx + 8 * o + 10, y + h - 23, ink);
        plat::drawBox(bx + 1, y + h - 45, bx + 8 * o + 9, y + h - 24, ink);
        box.drawLabel(i, ink);
    }
    box.saveUnder(boxImage);
    plat::unlockScreen();

    int32_t answer = -1;
    while (answer < 0) {
        int32_t choice = -1;
        plat::MouseState mouse = plat::getMouse();
        while (mouse.buttons > 0) mouse = pollMouse();

        std::string key = plat::inkey();
        while (mouse.buttons != 1 && !pressedKey(key)) {
            mouse = pollMouse();
            key = plat::inkey();
        }
        if (key == std::string(1, plat::keyEnter)) {
            answer = 1;
            break;
        }
        if (key == std::string(1, plat::keyEsc)) {
            answer = 0;
            for (int i = 3; i >= 1 && answer == 0; --i)
                if (!box.labels[i - 1].empty()) answer = i;
            break;
        }

        for (int i = 0; i < count; ++i) {
            if (box.onButton(i, mouse.x, mouse.y)) {
                choice = i + 1;
                box.drawPressed(i);
            }
        }
        if (choice == -1 &&
            (mouse.x < box.x || mouse.y < box.y || mouse.x > box.x + w || mouse.y > box.y + h))
            choice = 0;

        // Follow the mouse until it is released; a press inside the box but on
        // no button drags the box along, kept within the screen.
        int32_t lastX = mouse.x;
        int32_t lastY = mouse.y;
        bool dragging = choice == -1;
        while (mouse.buttons != 0) {
            mouse = pollMouse();
            if (dragging && mouse.buttons < 0) dragging = false;
            if (mouse.buttons < 0) continue;
            if (dragging && (mouse.x != lastX || mouse.y != lastY)) {
                plat::lockScreen();
                plat::putImage(box.x - 2, box.y - 2, background, plat::PutMode::Opaque);
                box.x = std::clamp(box.x + mouse.x - lastX, 2, sw - w + 1);
                box.y = std::clamp(box.y + mouse.y - lastY, 2, sh - h + 1);
                box.saveUnder(background);
                plat::putImage(box.x - 2, box.y - 2, boxImage, plat::PutMode::Opaque);
                plat::unlockScreen();
            }
            lastX = mouse.x;
            lastY = mouse.y;
        }
        if (choice <= 0) continue;

        box.drawReleased(choice - 1);
        if (box.onButton(choice - 1, lastX, lastY)) answer = choice;
    }

    plat::putImage(box.x - 2, box.y - 2, background, plat::PutMode::Opaque);
    return answer;
}
