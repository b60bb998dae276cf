// What the drawing code needs of the screen's pages. Internal to platform/.
#pragma once
#include <cstdint>

namespace plat::pages {

// Pixels of page 0 or 1 (width * height, row by row); nullptr when no screen is open.
uint32_t* pixels(int page);
// Clears page 0 or 1 to one colour.
void fill(int page, uint32_t colour);
// A rectangle of pixels, columns x0..x1-1 and rows y0..y1-1; it may reach off the page.
struct Area {
    int64_t x0, y0, x1, y1;
};
// Drawing touched this area of the page: when it is the visible one, the window needs
// a new frame, which is shown at the throttled rate.
void touched(int page, Area area);
// The whole page.
Area wholePage();

} // namespace plat::pages

namespace plat {

// Shows the visible page when it changed, the screen is not locked and the last
// frame is at least a sixtieth of a second old (polls, sleeps and drawing call it).
void presentThrottled();

} // namespace plat
