// What the drawing code needs of the screen's pages. Internal to platform/.
#pragma once
#include <cstdint>

namespace plat::pages {

// Pixels of page 0 or 1 (width * height, row by row); nullptr when no screen is open.
uint32_t* pixels(int page);
// Clears page 0 or 1 to one colour.
void fill(int page, uint32_t colour);
// Drawing touched this page: when it is the visible one, the window needs a new frame,
// which is shown at the throttled rate.
void touched(int page);

} // namespace plat::pages

namespace plat {

// Shows the visible page when it changed, the screen is not locked and the last
// frame is at least a sixtieth of a second old (polls, sleeps and drawing call it).
void presentThrottled();

} // namespace plat
