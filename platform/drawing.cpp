// Pixels, lines, boxes, circles, text and image puts on the working page.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "font.h"
#include "screen.h"
#include "screen_pages.h"

namespace plat {
namespace {

constexpr int64_t maxImageSide = 16384;

uint32_t currentColour = 0xFFFFFF;
int lastX = 0; // the point the next continued line starts from
int lastY = 0;
int cursorRow = 1;
int cursorColumn = 1;

// The working page, or nullptr when no screen is open.
uint32_t* work() {
    return pages::pixels(workPage());
}

bool inside(int64_t x, int64_t y) {
    return x >= 0 && y >= 0 && x < screenWidth() && y < screenHeight();
}

void plot(uint32_t* page, int64_t x, int64_t y, uint32_t colour) {
    if (inside(x, y)) page[size_t(y) * screenWidth() + size_t(x)] = colour & 0xFFFFFF;
}

// The rectangle that holds both points.
pages::Area around(int x1, int y1, int x2, int y2) {
    return {std::min(x1, x2), std::min(y1, y2), int64_t(std::max(x1, x2)) + 1, int64_t(std::max(y1, y2)) + 1};
}

void remember(int x, int y) {
    lastX = x;
    lastY = y;
}

// Bresenham from one end to the other, both ends drawn; the dash pattern
// starts over with every line. Only the steps near the page are walked: the
// walk's state at any step follows from the step number, so a line between
// extreme coordinates draws the same pixels as the walk from its start would,
// at the cost of one across the page. 64-bit and 128-bit arithmetic keeps every
// difference and product of int coordinates exact.
struct LineWalk {
    int64_t x, y, error;
};

// The state after k steps of the walk from (x1, y1): the minor coordinate has
// moved floor((2 * minor * k + major) / (2 * major)) times.
LineWalk walkAt(int64_t x1, int64_t y1, int64_t dx, int64_t a, int64_t sx, int64_t sy, int64_t k) {
    using Wide = __int128;
    if (dx >= a) {
        int64_t m = dx == 0 ? 0 : int64_t((2 * Wide(a) * k + dx) / (2 * Wide(dx)));
        return {x1 + sx * k, y1 + sy * m, int64_t(Wide(dx) - a - Wide(k) * a + Wide(m) * dx)};
    }
    int64_t n = int64_t((2 * Wide(dx) * k + a) / (2 * Wide(a)));
    return {x1 + sx * n, y1 + sy * k, int64_t(Wide(dx) - a - Wide(n) * a + Wide(k) * dx)};
}

void line(uint32_t* page, int x1, int y1, int x2, int y2, uint32_t colour, uint16_t pattern) {
    int64_t w = screenWidth(), h = screenHeight();
    int64_t dx = std::abs(int64_t(x2) - x1), sx = x1 < x2 ? 1 : -1;
    int64_t a = std::abs(int64_t(y2) - y1), sy = y1 < y2 ? 1 : -1;
    int64_t steps = std::max(dx, a);
    // The part of the line within a pixel of the page (Liang-Barsky on the
    // parameter t from 0 to 1), widened by two steps for rounding.
    double ax = x1, ay = y1, ex = double(x2) - x1, ey = double(y2) - y1;
    double t0 = 0.0, t1 = 1.0;
    auto keep = [&](double p, double q) { // the part where p * t <= q
        if (p == 0.0) return q >= 0.0;
        double t = q / p;
        if (p < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    if (!keep(-ex, ax + 1) || !keep(ex, double(w) - ax) || !keep(-ey, ay + 1) || !keep(ey, double(h) - ay))
        return;
    int64_t first = std::max<int64_t>(0, int64_t(std::floor(t0 * double(steps))) - 2);
    int64_t last = std::min<int64_t>(steps, int64_t(std::ceil(t1 * double(steps))) + 2);
    LineWalk at = walkAt(x1, y1, dx, a, sx, sy, first);
    for (int64_t step = first; step <= last; ++step) {
        if (pattern & (0x8000 >> (step % 16))) plot(page, at.x, at.y, colour);
        int64_t twice = 2 * at.error;
        if (twice >= -a) {
            at.error -= a;
            at.x += sx;
        }
        if (twice <= dx) {
            at.error += dx;
            at.y += sy;
        }
    }
}

void glyphs(uint32_t* page, int x, int y, const std::string& text, uint32_t colour) {
    int height = font::heightForCell(cellHeight());
    if (int64_t(y) + height <= 0 || y >= screenHeight()) return;
    int64_t left = x;
    for (unsigned char code : text) {
        if (left >= screenWidth()) break;
        if (left + font::glyphWidth > 0) {
            const unsigned char* rows = font::glyph(code, height);
            for (int row = 0; row < height; ++row)
                for (int bit = 0; bit < font::glyphWidth; ++bit)
                    if (rows[row] & (0x80 >> bit)) plot(page, left + bit, int64_t(y) + row, colour);
        }
        left += font::glyphWidth;
    }
}

// The part of a w x h rectangle at (x, y) that lies on the page: page columns
// x0..x1-1 and rows y0..y1-1.
struct Clip {
    int x0, y0, x1, y1;
};

// Empty (x0 = x1 or y0 = y1) when the rectangle misses the page, whatever its
// coordinates; the sums are 64-bit so that none overflows.
Clip clip(int64_t x, int64_t y, int64_t w, int64_t h) {
    int64_t x0 = std::clamp<int64_t>(x, 0, screenWidth()), x1 = std::clamp<int64_t>(x + w, x0, screenWidth());
    int64_t y0 = std::clamp<int64_t>(y, 0, screenHeight()),
            y1 = std::clamp<int64_t>(y + h, y0, screenHeight());
    return {int(x0), int(y0), int(x1), int(y1)};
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
    if (!screenIsOpen()) return;
    pages::fill(workPage(), colour & 0xFFFFFF);
    cursorRow = 1;
    cursorColumn = 1;
    pages::touched(workPage(), pages::wholePage());
}

void drawPixel(int x, int y, uint32_t colour) {
    remember(x, y);
    uint32_t* page = work();
    if (!page) return;
    plot(page, x, y, colour);
    pages::touched(workPage(), {x, y, int64_t(x) + 1, int64_t(y) + 1});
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
    pages::touched(workPage(), around(x1, y1, x2, y2));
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
    pages::touched(workPage(), around(x1, y1, x2, y2));
}

void fillBox(int x1, int y1, int x2, int y2, uint32_t colour) {
    remember(x2, y2);
    uint32_t* page = work();
    if (!page) return;
    Clip area = clip(std::min(x1, x2), std::min(y1, y2), std::abs(int64_t(x2) - x1) + 1,
                     std::abs(int64_t(y2) - y1) + 1);
    for (int y = area.y0; y < area.y1; ++y)
        std::fill(page + size_t(y) * screenWidth() + area.x0, page + size_t(y) * screenWidth() + area.x1,
                  colour & 0xFFFFFF);
    pages::touched(workPage(), {area.x0, area.y0, area.x1, area.y1});
}

// The disc of the points within radius + 1/2 of the centre, which keeps small
// circles round (radius 2 is five pixels across in its middle rows).
void fillCircle(int cx, int cy, int radius, uint32_t colour) {
    remember(cx, cy);
    uint32_t* page = work();
    if (!page || radius < 0) return;
    // Only the rows and columns on the page are visited, however large the disc.
    int64_t r = radius, limit = r * r + r;
    int64_t top = std::max(-r, -int64_t(cy)), bottom = std::min(r, int64_t(screenHeight()) - 1 - cy);
    int64_t left = std::max(-r, -int64_t(cx)), right = std::min(r, int64_t(screenWidth()) - 1 - cx);
    for (int64_t dy = top; dy <= bottom; ++dy)
        for (int64_t dx = left; dx <= right; ++dx)
            if (dx * dx + dy * dy <= limit) plot(page, cx + dx, cy + dy, colour);
    pages::touched(workPage(), {cx - r, cy - r, cx + r + 1, cy + r + 1});
}

void drawText(int x, int y, const std::string& cp437Text, uint32_t colour) {
    uint32_t* page = work();
    if (!page) return;
    glyphs(page, x, y, cp437Text, colour);
    pages::touched(workPage(), {x, y, x + int64_t(cp437Text.size()) * font::glyphWidth,
                                int64_t(y) + font::heightForCell(cellHeight())});
}

void locateText(int row, int column) {
    // Far beyond any screen, but small enough that no cell position overflows.
    constexpr int maxCell = 1 << 20;
    cursorRow = std::clamp(row, 1, maxCell);
    cursorColumn = std::clamp(column, 1, maxCell);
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
    if (page) pages::touched(workPage(), pages::wholePage());
}

void putImagePart(int x, int y, const Image& image, int w, int h, PutMode mode) {
    uint32_t* page = work();
    if (!page) return;
    w = std::min(w, image.width);
    h = std::min(h, image.height);
    if (w <= 0 || h <= 0 || image.pixels.size() < size_t(image.width) * image.height) return;
    Clip area = clip(x, y, w, h);
    for (int py = area.y0; py < area.y1; ++py) {
        const uint32_t* source =
            image.pixels.data() + size_t(int64_t(py) - y) * image.width + size_t(int64_t(area.x0) - x);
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
    pages::touched(workPage(), {area.x0, area.y0, area.x1, area.y1});
}

void putImage(int x, int y, const Image& image, PutMode mode) {
    putImagePart(x, y, image, image.width, image.height, mode);
}

void getImage(int x1, int y1, int x2, int y2, Image& image) {
    int64_t left = std::min(x1, x2), top = std::min(y1, y2);
    int64_t width = std::abs(int64_t(x2) - x1) + 1, height = std::abs(int64_t(y2) - y1) + 1;
    // No page is larger than this; a rectangle beyond it is a fault, not a picture.
    if (width > maxImageSide || height > maxImageSide) {
        image = createImage(0, 0, 0);
        return;
    }
    // Into the image's own memory when it has room: memory written before costs
    // nothing to write again, where fresh memory costs the system a fault a page.
    image.width = int(width);
    image.height = int(height);
    image.pixels.assign(size_t(width) * size_t(height), 0);
    const uint32_t* pixels = pages::pixels(workPage());
    if (!pixels) return;
    // Row by row: a drag saves the screen under its image at every step.
    Clip area = clip(left, top, width, height);
    for (int y = area.y0; y < area.y1; ++y)
        std::copy(pixels + size_t(y) * screenWidth() + area.x0, pixels + size_t(y) * screenWidth() + area.x1,
                  image.pixels.data() + size_t(y - top) * image.width + size_t(area.x0 - left));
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
