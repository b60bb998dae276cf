/*
 * Checks how drawScreenButton paints a button built by setScreenButton onto the in-memory screen
 * under the manager palette. The fixture resets the memory backend, opens an 800 x 600 screen,
 * clears it and switches libraryPalette to managerPalette before each test, then switches it back
 * to enginePalette afterwards. Tests either probe single pixels with at() or grab a rectangle with
 * getImage and compare it with a reference drawn by hand from fillBox, drawBox and drawText.
 */
#include <gtest/gtest.h>

#include "memory_backend.h"
#include "screen.h"
#include "screen_button.h"

namespace {

// Background every test starts from; a pixel that still has this value after drawing was not
// touched.
constexpr uint32_t grey = 0x777777;

// The manager's screen (cells of 16 pixels), cleared to grey so that every drawn pixel shows.
class ScreenButtonDraw : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::memory::reset();
        // A fatal failure here stops the test before its body runs, so no test draws on a screen
        // that failed to open.
        ASSERT_TRUE(plat::openScreen(800, 600, 37));
        plat::clearScreen(grey);
        // The expected colours below are all taken from managerPalette, so the drawing must pick
        // its colours up through libraryPalette.
        libraryPalette = managerPalette;
    }
    void TearDown() override {
        // Puts the engine palette back so ThePaletteStartsAsTheEngines holds in whatever order the
        // tests run.
        libraryPalette = enginePalette;
        plat::memory::reset();
    }
    static uint32_t at(int x, int y) { return plat::readPixel(0, x, y); }
};

// Expected colours for one style: frame is checked on both the outer and the inner rectangle, fill
// well inside them.
struct StyleCase {
    int32_t style;
    uint32_t frame;
    uint32_t fill;
};

TEST_F(ScreenButtonDraw, StylesColourFrameAndFill) {
    const LibraryPalette& p = managerPalette;
    const StyleCase cases[] = {
        {styleNormal, p.foregroundColour, p.backgroundColour},
        {stylePressed, p.foregroundColour, p.foregroundColour},
        {styleMarked, p.foregroundColour, p.darkColour},
        {styleDisabled, p.darkColour, p.backgroundColour},
    };
    // Every style is drawn on a freshly cleared screen, so pixels of the previous case cannot make
    // a check pass.
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.style);
        plat::clearScreen(grey);
        // A button at (100, 50) of 60 x 30 covers x 100 to 159 and y 50 to 79; doubleFrame 1 adds
        // a second rectangle one pixel inside the first.
        drawScreenButton(setScreenButton(100, 50, 60, 30, 1, ""), c.style);
        EXPECT_EQ(at(100, 50), c.frame);
        EXPECT_EQ(at(159, 79), c.frame);
        EXPECT_EQ(at(101, 51), c.frame); // the second frame
        EXPECT_EQ(at(158, 78), c.frame);
        EXPECT_EQ(at(120, 60), c.fill);
        // One past the far corner stays grey: the width and height count pixels, they are not
        // inclusive end coordinates.
        EXPECT_EQ(at(160, 80), grey);
        plat::clearScreen(grey);
        // The same button with doubleFrame 0: the pixel where the second frame would be now shows
        // the fill.
        drawScreenButton(setScreenButton(100, 50, 60, 30, 0, ""), c.style);
        EXPECT_EQ(at(101, 51), c.fill);
    }
}

TEST_F(ScreenButtonDraw, CaptionIsCentred) {
    // Width 60, caption of 2 characters: x = 100 + 30 - 8 + 1; y = 50 + 15 - 8 + 1.
    drawScreenButton(setScreenButton(100, 50, 60, 30, 1, "OK"), stylePressed);
    plat::Image drawn;
    plat::getImage(100, 50, 159, 79, drawn);
    plat::clearScreen(grey);
    // The inner frame needs no drawBox of its own: in the pressed style frame and fill are both
    // foregroundColour, so this fillBox covers it.
    plat::fillBox(100, 50, 158, 78, managerPalette.foregroundColour);
    plat::drawBox(100, 50, 159, 79, managerPalette.foregroundColour);
    // On a pressed button the caption is drawn in the background colour.
    plat::drawText(123, 58, "OK", managerPalette.backgroundColour);
    plat::Image expected;
    plat::getImage(100, 50, 159, 79, expected);
    // Comparing whole pixel vectors catches a caption shifted by even one pixel or any stray pixel
    // inside the button.
    EXPECT_EQ(drawn.pixels, expected.pixels);
}

TEST_F(ScreenButtonDraw, UnknownStyleIsAllBlack) {
    // Style 5 is none of the four known styles.
    drawScreenButton(setScreenButton(10, 10, 40, 20, 1, "Zz"), 5);
    int notBlack = 0;
    // The loops cover exactly the 40 x 20 rectangle of the button, caption included, and count any
    // pixel that is not 0.
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 50; ++x) notBlack += at(x, y) != 0;
    EXPECT_EQ(notBlack, 0);
}

// A button of height 0 is drawn as a label: a band of 17 rows in the background colour with the
// caption in the current draw colour; its text starts at x 91 = 70 + 170 / 2 - 16 * 8 / 2.
TEST_F(ScreenButtonDraw, LabelIsABandWithTextInTheDrawingColour) {
    // "Rücken: " and an eight-letter design: sixteen characters in a label of width 170 at x 70.
    const std::string caption = "R\x81"
                                "cken: standard";
    // Splitting the literal ends the hex escape; written as one literal the following c and e
    // would be read as further hex digits of it.
    ASSERT_EQ(caption.size(), 16u);
    // The reference text uses this same colour, so a match proves the label text follows
    // setDrawColour and not the palette.
    plat::setDrawColour(0xFF0000);
    drawScreenButton(setScreenButton(70, 200, 170, 0, 0, caption), stylePressed);
    plat::Image drawn;
    // The grabbed area reaches beyond the band on every side, so anything drawn outside it would
    // show as a difference.
    plat::getImage(60, 195, 250, 220, drawn);
    plat::clearScreen(grey);
    // The band spans x 70 to 239 and y 200 to 216 although the height passed was 0.
    plat::fillBox(70, 200, 239, 216, managerPalette.backgroundColour);
    plat::drawText(91, 201, caption, 0xFF0000);
    plat::Image expected;
    plat::getImage(60, 195, 250, 220, expected);
    EXPECT_EQ(drawn.pixels, expected.pixels);
    // Bottom row of the band is 216; row 217 must stay untouched.
    EXPECT_EQ(at(70, 216), managerPalette.backgroundColour);
    EXPECT_EQ(at(70, 217), grey);
}

} // namespace
