// Pixels, lines, boxes, circles, text and image puts on the working page.
#include <algorithm>
#include <cstdlib>

#include "font.h"
#include "screen.h"
#include "screen_pages.h"

namespace plat {
namespace {

uint32_t currentColour = 0xFFFFFF;
int lastX = 0; // the point the next continued line starts from
int lastY = 0;
int cursorRow = 1;
int cursorColumn = 1;

// The working page, or nullptr when no screen is open.
uint32_t* work() {
    return pages::pixels(workPage());
}

bool inside(int x, int y) {
    return x >= 0 && y >= 0 && x < screenWidth() && y < screenHeight();
}

void plot(uint32_t* page, int x, int y, uint32_t colour) {
    if (inside(x, y)) page[size_t(y) * screenWidth() + x] = colour & 0xFFFFFF;
}

void remember(int x, int y) {
    lastX = x;
    lastY = y;
}

// Bresenham from one end to the other, both ends drawn; the dash pattern
// starts over with every line.
void line(uint32_t* page, int x1, int y1, int x2, int y2, uint32_t colour, uint16_t pattern) {
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (int step = 0;; ++step) {
        if (pattern & (0x8000 >> (step % 16))) plot(page, x1, y1, colour);
        if (x1 == x2 && y1 == y2) break;
        int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x1 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y1 += sy;
        }
    }
}

void glyphs(uint32_t* page, int x, int y, const std::string& text, uint32_t colour) {
    int height = font::heightForCell(cellHeight());
    for (unsigned char code : text) {
        const unsigned char* rows = font::glyph(code, height);
        for (int row = 0; row < height; ++row)
            for (int bit = 0; bit < font::glyphWidth; ++bit)
                if (rows[row] & (0x80 >> bit)) plot(page, x + bit, y + row, colour);
        x += font::glyphWidth;
    }
}

// The part of a w x h rectangle at (x, y) that lies on the page: page columns
// x0..x1-1 and rows y0..y1-1.
struct Clip {
    int x0, y0, x1, y1;
};

Clip clip(int x, int y, int w, int h) {
    return {std::max(x, 0), std::max(y, 0), std::min(x + w, screenWidth()), std::min(y + h, screenHeight())};
}

// Without a branch per pixel, so that the compiler puts several pixels per
// instruction: card images are put a hundred times per table redraw.
void putTransparent(const uint32_t* __restrict source, uint32_t* __restrict target, int count) {
    for (int i = 0; i < count; ++i) target[i] = source[i] == transparentColour ? target[i] : source[i];
}

} // namespace

void setDrawColour(uint32_t colour) {
    currentColour = colour & 0xFFFFFF;
}
uint32_t drawColour() {
    return currentColour;
}

void clearScreen(uint32_t colour) {
    uint32_t* page = work();
    if (!page) return;
    std::fill(page, page + size_t(screenWidth()) * screenHeight(), colour & 0xFFFFFF);
    cursorRow = 1;
    cursorColumn = 1;
    pages::touched(workPage());
}

void drawPixel(int x, int y, uint32_t colour) {
    remember(x, y);
    uint32_t* page = work();
    if (!page) return;
    plot(page, x, y, colour);
    pages::touched(workPage());
}

uint32_t readPixel(int page, int x, int y) {
    const uint32_t* pixels = pages::pixels(page);
    if (!pixels || !inside(x, y)) return 0;
    return pixels[size_t(y) * screenWidth() + x];
}

void drawLine(int x1, int y1, int x2, int y2, uint32_t colour, uint16_t pattern) {
    remember(x2, y2);
    uint32_t* page = work();
    if (!page) return;
    line(page, x1, y1, x2, y2, colour, pattern);
    pages::touched(workPage());
}

void drawLineTo(int x2, int y2, uint32_t colour, uint16_t pattern) {
    drawLine(lastX, lastY, x2, y2, colour, pattern);
}

void drawBox(int x1, int y1, int x2, int y2, uint32_t colour, uint16_t pattern) {
    remember(x2, y2);
    uint32_t* page = work();
    if (!page) return;
    line(page, x1, y1, x2, y1, colour, pattern);
    line(page, x2, y1, x2, y2, colour, pattern);
    line(page, x2, y2, x1, y2, colour, pattern);
    line(page, x1, y2, x1, y1, colour, pattern);
    pages::touched(workPage());
}

void fillBox(int x1, int y1, int x2, int y2, uint32_t colour) {
    remember(x2, y2);
    uint32_t* page = work();
    if (!page) return;
    Clip area = clip(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1);
    for (int y = area.y0; y < area.y1; ++y)
        std::fill(page + size_t(y) * screenWidth() + area.x0, page + size_t(y) * screenWidth() + area.x1,
                  colour & 0xFFFFFF);
    pages::touched(workPage());
}

// The disc of the points within radius + 1/2 of the centre, which keeps small
// circles round (radius 2 is five pixels across in its middle rows).
void fillCircle(int cx, int cy, int radius, uint32_t colour) {
    remember(cx, cy);
    uint32_t* page = work();
    if (!page || radius < 0) return;
    long limit = long(radius) * radius + radius;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (long(dx) * dx + long(dy) * dy <= limit) plot(page, cx + dx, cy + dy, colour);
    pages::touched(workPage());
}

void drawText(int x, int y, const std::string& cp437Text, uint32_t colour) {
    uint32_t* page = work();
    if (!page) return;
    glyphs(page, x, y, cp437Text, colour);
    pages::touched(workPage());
}

void locateText(int row, int column) {
    cursorRow = std::max(row, 1);
    cursorColumn = std::max(column, 1);
}

// Text that runs past the right edge goes on in column 1 of the next row.
void printLine(const std::string& cp437Text) {
    uint32_t* page = work();
    int columns = std::max(screenWidth() / font::glyphWidth, 1);
    size_t done = 0;
    while (page) {
        size_t room = size_t(std::max(columns - cursorColumn + 1, 1));
        std::string part = cp437Text.substr(done, room);
        glyphs(page, (cursorColumn - 1) * font::glyphWidth, (cursorRow - 1) * cellHeight(), part,
               currentColour);
        done += part.size();
        if (done >= cp437Text.size()) break;
        ++cursorRow;
        cursorColumn = 1;
    }
    ++cursorRow;
    cursorColumn = 1;
    if (page) pages::touched(workPage());
}

void putImagePart(int x, int y, const Image& image, int w, int h, PutMode mode) {
    uint32_t* page = work();
    if (!page) return;
    w = std::min(w, image.width);
    h = std::min(h, image.height);
    if (w <= 0 || h <= 0 || image.pixels.size() < size_t(image.width) * image.height) return;
    Clip area = clip(x, y, w, h);
    for (int py = area.y0; py < area.y1; ++py) {
        const uint32_t* source = image.pixels.data() + size_t(py - y) * image.width + (area.x0 - x);
        uint32_t* target = page + size_t(py) * screenWidth() + area.x0;
        int count = area.x1 - area.x0;
        switch (mode) {
        case PutMode::Opaque:
            std::copy(source, source + count, target);
            break;
        case PutMode::Transparent:
            putTransparent(source, target, count);
            break;
        case PutMode::Xor:
            for (int i = 0; i < count; ++i) target[i] = (target[i] ^ source[i]) & 0xFFFFFF;
            break;
        }
    }
    pages::touched(workPage());
}

void putImage(int x, int y, const Image& image, PutMode mode) {
    putImagePart(x, y, image, image.width, image.height, mode);
}

void getImage(int x1, int y1, int x2, int y2, Image& image) {
    int left = std::min(x1, x2), top = std::min(y1, y2);
    image = createImage(std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1, 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels[size_t(y) * image.width + x] = readPixel(workPage(), left + x, top + y);
}

bool saveScreenBmp(const std::string& path) {
    const uint32_t* pixels = pages::pixels(visiblePage());
    if (!pixels) return false;
    Image shown;
    shown.width = screenWidth();
    shown.height = screenHeight();
    shown.pixels.assign(pixels, pixels + size_t(shown.width) * shown.height);
    return saveBmp(path, shown);
}

} // namespace plat
