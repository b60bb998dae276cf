// The two pages, which page is worked on and which is shown, and when the shown
// page reaches the window.
#include "screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "backend.h"
#include "fresh_memory.h"
#include "screen_pages.h"

namespace plat {
namespace {

constexpr double framePeriod = 1.0 / 60.0;
constexpr int maxSide = 16384; // no window is larger; keeps the page sizes sane

// A page's memory is written only once something draws on it, reads it or shows
// it: a page cleared to one colour, or copied from the other, keeps only that
// fact until then. The window's first frame so writes one page instead of both,
// and the other page's copy of the table is made after the frame is up: every
// page of memory written for the first time costs the system a fault.
struct Page {
    std::unique_ptr<uint32_t[]> pixels; // allocated unwritten
    size_t size = 0;
    std::optional<uint32_t> fill; // every pixel this colour, not written yet
    bool mapped = false;          // its memory is ready for writing
};

struct Screen {
    bool open = false;
    int width = 0;
    int height = 0;
    int rows = 1;
    Page page[2];
    int owedCopy = -1; // the page that holds a copy of the other one, not written yet
    int work = 0;
    int visible = 0;
    bool locked = false;
    bool changed = false;
    backend::Changed shownChange{}; // of the visible page since its last frame; empty when x0 = x1
    bool pagesAlike = false;        // nothing drawn on either page since one was copied onto the other
    double lastPresent = -1.0;
};

Screen screen;

// A black page of that size.
void makePage(Page& page, size_t size) {
    if (page.size != size) {
        page.pixels.reset(new uint32_t[size]);
        page.size = size;
        page.mapped = false;
    }
    page.fill = 0;
}

uint32_t* written(Page& page) {
    if (!page.mapped) {
        mapForWriting(page.pixels.get(), page.size * sizeof(uint32_t));
        page.mapped = true;
    }
    if (page.fill && page.size > 0) {
        // One pixel, then the filled part copied onto the rest, doubling: a page
        // is filled at memory speed, where a loop of single stores is not.
        uint32_t* pixels = page.pixels.get();
        pixels[0] = *page.fill;
        for (size_t done = 1; done < page.size; done *= 2)
            std::memcpy(pixels + done, pixels, std::min(done, page.size - done) * sizeof *pixels);
    }
    page.fill.reset();
    return page.pixels.get();
}

void writeOwedCopy() {
    if (screen.owedCopy < 0) return;
    Page& to = screen.page[screen.owedCopy];
    Page& from = screen.page[1 - screen.owedCopy];
    const uint32_t* source = written(from);
    std::copy(source, source + from.size, to.pixels.get());
    to.fill.reset();
    screen.owedCopy = -1;
}

// The visible page changed in this area: the next frame carries it. Only the
// changed part goes to the window, so that a drag step or an animation frame
// costs its own rectangle, not the whole table.
void changedOnWindow(pages::Area area) {
    screen.changed = true;
    int x0 = int(std::clamp<int64_t>(area.x0, 0, screen.width)),
        x1 = int(std::clamp<int64_t>(area.x1, 0, screen.width));
    int y0 = int(std::clamp<int64_t>(area.y0, 0, screen.height)),
        y1 = int(std::clamp<int64_t>(area.y1, 0, screen.height));
    if (x0 >= x1 || y0 >= y1) return;
    backend::Changed& shown = screen.shownChange;
    if (shown.x0 >= shown.x1) {
        shown = {x0, y0, x1, y1};
        return;
    }
    shown = {std::min(shown.x0, x0), std::min(shown.y0, y0), std::max(shown.x1, x1), std::max(shown.y1, y1)};
}

void present() {
    if (screen.owedCopy == screen.visible) writeOwedCopy();
    backend::present(written(screen.page[screen.visible]), screen.width, screen.height, screen.shownChange);
    screen.shownChange = {};
    screen.changed = false;
    screen.lastPresent = backend::monotonicSeconds();
}

// The last thing drawn is shown even when the program ends without closing the screen.
void presentAtExit() {
    presentIfChanged();
}

bool validPage(int page) {
    return page == 0 || page == 1;
}

} // namespace

namespace pages {

uint32_t* pixels(int page) {
    if (!screen.open || !validPage(page)) return nullptr;
    writeOwedCopy(); // the caller may change this page, which the other one may still copy
    return written(screen.page[page]);
}

void fill(int page, uint32_t colour) {
    if (!screen.open || !validPage(page)) return;
    if (screen.owedCopy == page)
        screen.owedCopy = -1; // nothing of the copy is left
    else
        writeOwedCopy();
    screen.page[page].fill = colour;
}

void touched(int page, Area area) {
    screen.pagesAlike = false;
    if (page != screen.visible) return;
    changedOnWindow(area);
    presentThrottled();
}

Area wholePage() {
    return {0, 0, screen.width, screen.height};
}

} // namespace pages

namespace screen_state {

void exposed() {
    if (!screen.open) return;
    changedOnWindow(pages::wholePage()); // the window lost what it showed
    present();
}

} // namespace screen_state

void presentThrottled() {
    if (!screen.open || screen.locked || !screen.changed) return;
    if (backend::monotonicSeconds() - screen.lastPresent < framePeriod) return;
    present();
}

void presentIfChanged() {
    if (screen.open && !screen.locked && screen.changed) present();
}

void showWholePage() {
    screen_state::exposed();
}

bool openScreen(int width, int height, int textRows) {
    if (width < 1 || height < 1 || width > maxSide || height > maxSide || textRows < 1) return false;
    if (screen.open) closeScreen();
    if (!backend::openWindow(width, height)) return false;
    screen.open = true;
    screen.width = width;
    screen.height = height;
    screen.rows = textRows;
    for (Page& page : screen.page) makePage(page, size_t(width) * size_t(height));
    screen.owedCopy = -1;
    screen.work = 0;
    screen.visible = 0;
    screen.locked = false;
    screen.pagesAlike = true;
    // The window's first frame is the program's first picture rather than the two
    // black pages: drawing that follows at once goes out with the next flip or wait.
    changedOnWindow(pages::wholePage());
    screen.lastPresent = backend::monotonicSeconds();
    static bool exitHook = std::atexit(presentAtExit) == 0;
    (void)exitHook;
    return true;
}

void closeScreen() {
    if (!screen.open) return;
    presentIfChanged();
    backend::closeWindow();
    screen = Screen{};
}

bool screenIsOpen() {
    return screen.open;
}
int screenWidth() {
    return screen.width;
}
int screenHeight() {
    return screen.height;
}
int textRows() {
    return screen.rows;
}
int cellHeight() {
    return screen.open ? screen.height / screen.rows : 8;
}

void desktopSize(int& width, int& height) {
    backend::desktopSize(width, height);
}

void prepareScreen() {
    backend::prepareWindowSystem();
}

void reserveScreenPages(int width, int height) {
    if (screen.open || width < 1 || height < 1 || width > maxSide || height > maxSide) return;
    for (Page& page : screen.page) makePage(page, size_t(width) * size_t(height));
}

void setWindowTitle(const std::string& latin1Title) {
    std::string utf8;
    for (unsigned char c : latin1Title) {
        if (c < 0x80) {
            utf8 += char(c);
        } else {
            utf8 += char(0xC0 | (c >> 6));
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    backend::setTitle(utf8);
}

void setWorkPage(int page) {
    if (validPage(page)) screen.work = page;
}

void setVisiblePage(int page) {
    if (!validPage(page) || page == screen.visible) return;
    screen.visible = page;
    // Pages alike show the same picture: the window keeps its frame (and what it
    // still owes of the old page is owed of this one alike).
    if (screen.pagesAlike) return;
    changedOnWindow(pages::wholePage());
    presentThrottled();
}

int workPage() {
    return screen.work;
}
int visiblePage() {
    return screen.visible;
}

void copyPage(int from, int to) {
    if (!screen.open || !validPage(from) || !validPage(to) || from == to) return;
    // A table redraw copies the finished page back first; mostly nothing was drawn
    // over it since, and a copy of the same pixels would cost a whole page for nothing.
    if (screen.pagesAlike) return;
    if (screen.owedCopy == from) writeOwedCopy();
    Page& source = screen.page[from];
    Page& target = screen.page[to];
    if (source.fill) {
        target.fill = source.fill;
        if (screen.owedCopy == to) screen.owedCopy = -1;
    } else {
        target.fill.reset();
        screen.owedCopy = to;
    }
    pages::touched(to, pages::wholePage());
    screen.pagesAlike = true;
    // A page copied onto the shown one is a finished picture: it is shown now,
    // not a frame period later.
    if (to == screen.visible) presentIfChanged();
}

void lockScreen() {
    screen.locked = true;
}

void unlockScreen() {
    screen.locked = false;
    presentIfChanged();
}

void waitVerticalRefresh() {
    presentIfChanged();
}

} // namespace plat
