/*
 * Checks the data side of ScreenButton without any screen: the defaults from resetScreenButton,
 * the fields setScreenButton stores, the inclusive hit test of hitScreenButton and the starting
 * colours of the palettes.
 */
#include "screen_button.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenButton, ResetAndSet) {
    // The reset button sits at (-1, -1) with no size, a double frame and an empty caption.
    ScreenButton b = resetScreenButton();
    EXPECT_EQ(b.x, -1);
    EXPECT_EQ(b.y, -1);
    EXPECT_EQ(b.width, 0);
    EXPECT_EQ(b.height, 0);
    EXPECT_EQ(b.doubleFrame, 1);
    EXPECT_EQ(b.caption, "");
    b = setScreenButton(1, 2, 3, 4, 0, "Los");
    EXPECT_EQ(b.x, 1);
    EXPECT_EQ(b.y, 2);
    EXPECT_EQ(b.width, 3);
    EXPECT_EQ(b.height, 4);
    EXPECT_EQ(b.doubleFrame, 0);
    EXPECT_EQ(b.caption, "Los");
}

struct HitCase {
    int32_t px;
    int32_t py;
    // Expected return of hitScreenButton: -1 for a hit, 0 for a miss.
    int32_t hit;
};

// The button at (50, 130) of 20 x 20 pixels: edges included on all four sides.
const HitCase hitCases[] = {
    {50, 130, -1}, {70, 150, -1}, {60, 140, -1}, {71, 150, 0},
    {70, 151, 0},  {49, 130, 0},  {50, 129, 0},  {-1, -1, 0},
};

TEST(ScreenButton, HitTest) {
    // Edges count on all four sides, so this 20-pixel button answers to x 50 to 70 and y 130 to
    // 150, 21 pixels each way.
    const ScreenButton b = setScreenButton(50, 130, 20, 20, 1, "x");
    for (const HitCase& c : hitCases) EXPECT_EQ(hitScreenButton(b, c.px, c.py), c.hit) << c.px << "," << c.py;
}

TEST(ScreenButton, ThePaletteStartsAsTheEngines) {
    // Holds only because the draw test fixture restores libraryPalette after each of its tests.
    EXPECT_EQ(libraryPalette.backgroundColour, enginePalette.backgroundColour);
    EXPECT_EQ(libraryPalette.foregroundColour, 0x000000u);
    EXPECT_EQ(managerPalette.lightColour, 0xBBBBBBu);
}

} // namespace
