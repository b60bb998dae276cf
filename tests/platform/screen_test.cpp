/*
 * Tests the screen layer on the memory backend. There are two pages of pixels, one that drawing
 * calls write to and one that is shown, and a window that receives the shown page as presents
 * counted by the backend. Clears and page copies wait until a page is next drawn on, read or
 * shown, and copies between pages already alike are skipped; every ordering must still give the
 * pixels of doing each step at once. Presents are throttled, held back while the screen is locked,
 * and sent at once after a copy onto the shown page or an expose. The later tests check image puts
 * and copies and the exact pixels of lines, dashes, boxes and circles.
 */
#include "platform_fixture.h"

#include "backend.h"
#include "clock.h"
#include "input.h"

using namespace plat;

using ScreenTest = PlatformTest;

TEST_F(ScreenTest, OpensTwoBlackPagesWorkingAndShowingPageZero) {
    ASSERT_TRUE(openScreen(64, 48, 6));
    EXPECT_EQ(workPage(), 0);
    EXPECT_EQ(visiblePage(), 0);
    EXPECT_EQ(cellHeight(), 8);
    // Both pages start black, and readPixel outside the page returns 0 instead of failing.
    for (int page : {0, 1}) EXPECT_EQ(readPixel(page, 63, 47), 0u);
    EXPECT_EQ(readPixel(0, 64, 0), 0u); // outside
    // A zero width is refused.
    EXPECT_FALSE(openScreen(0, 10, 1));
}

// Pages made ahead of the window are those the screen opens with: black, of the
// size asked for, whatever was drawn before; a screen of another size makes its own.
TEST_F(ScreenTest, ReservedPagesOpenBlack) {
    openScreen(16, 16, 2);
    fillBox(0, 0, 15, 15, 0xFFFFFF);
    closeScreen();
    reserveScreenPages(16, 16);
    reserveScreenPages(16, 16); // while closed, any number of times
    ASSERT_TRUE(openScreen(16, 16, 2));
    for (int page : {0, 1}) {
        EXPECT_EQ(readPixel(page, 0, 0), 0u);
        EXPECT_EQ(readPixel(page, 15, 15), 0u);
    }
    drawPixel(15, 15, 0x123456);
    reserveScreenPages(8, 8); // while open: nothing
    // The earlier pixel survives because reserving while the screen is open changes nothing.
    EXPECT_EQ(readPixel(0, 15, 15), 0x123456u);
    closeScreen();
    reserveScreenPages(8, 8);
    // The reserved 8x8 pages do not match 20x10, so the screen makes pages of its own size, again
    // black.
    ASSERT_TRUE(openScreen(20, 10, 1));
    EXPECT_EQ(screenWidth(), 20);
    for (int page : {0, 1}) EXPECT_EQ(readPixel(page, 19, 9), 0u);
}

TEST_F(ScreenTest, DrawingGoesToTheWorkingPageOnly) {
    openScreen(32, 32, 4);
    setWorkPage(1);
    drawPixel(3, 4, 0x123456);
    EXPECT_EQ(readPixel(1, 3, 4), 0x123456u);
    EXPECT_EQ(readPixel(0, 3, 4), 0u);
    // copyPage takes the source first: copying page 1 onto page 0 brings the pixel across.
    copyPage(1, 0);
    EXPECT_EQ(readPixel(0, 3, 4), 0x123456u);
}

// Copies between pages that hold the same pixels are skipped; drawing on either
// page, by any call, makes the next copy real again.
TEST_F(ScreenTest, APageCopyAfterDrawingOnEitherPageCopies) {
    openScreen(16, 16, 2);
    // This copy makes the pages alike. The checks below show that a later draw on either page must
    // end that state, or the next copy would be skipped and old pixels would stay.
    copyPage(0, 1);
    setWorkPage(0);
    drawPixel(1, 1, 0xABCDEF); // on the page copied from
    copyPage(1, 0);
    // Copying the blank page 1 back over page 0 wipes the pixel, which proves the copy ran.
    EXPECT_EQ(readPixel(0, 1, 1), 0u);
    setWorkPage(1);
    fillBox(0, 0, 3, 3, 0x00FF00); // on the page copied to
    copyPage(0, 1);
    EXPECT_EQ(readPixel(1, 2, 2), 0u);
    copyPage(0, 1); // alike: nothing to do, nothing lost
    EXPECT_EQ(readPixel(1, 2, 2), 0u);
    setWorkPage(0);
    putImage(4, 4, createImage(2, 2, 0x0000FF), PutMode::Transparent);
    copyPage(0, 1);
    // putImage also marks the page changed, so this copy is real.
    EXPECT_EQ(readPixel(1, 5, 5), 0x0000FFu);
}

// A cleared page and a copied page are written only when next drawn on, read or
// shown: whatever comes after a clear and a copy, each page holds what it would
// hold had both been done at once.
TEST_F(ScreenTest, ClearsAndCopiesHoldWhateverComesNext) {
    struct Case {
        const char* what;
        void (*then)();
        uint32_t page0At2, page0At3, page1At2, page1At3;
    };
    // The case lambdas capture nothing, so they repeat the mark and other values as literals.
    const uint32_t table = 0x111111, card = 0x222222, mark = 0x333333, other = 0x444444;
    const Case cases[] = {
        {"draw on the page copied from",
         [] {
             setWorkPage(1);
             drawPixel(3, 3, 0x333333);
         },
         card, table, card, mark},
        {"draw on the copy",
         [] {
             setWorkPage(0);
             drawPixel(3, 3, 0x333333);
         },
         card, mark, card, table},
        {"clear the copy",
         [] {
             setWorkPage(0);
             clearScreen(0x444444);
         },
         other, other, card, table},
        {"clear the page copied from",
         [] {
             setWorkPage(1);
             clearScreen(0x444444);
         },
         card, table, other, other},
        {"copy it back", [] { copyPage(0, 1); }, card, table, card, table},
        {"show the copy",
         [] {
             setVisiblePage(0);
             presentIfChanged();
         },
         card, table, card, table},
        {"copy the cleared page",
         [] {
             setWorkPage(1);
             clearScreen(0x444444);
             copyPage(1, 0);
             drawPixel(3, 3, 0x333333);
         },
         other, other, other, mark},
    };
    // Each case starts alike: page 1 is cleared to the table colour with the card pixel at (2, 2)
    // and copied onto page 0, so both the clear and the copy may still be pending when the case's
    // step runs.
    for (const Case& c : cases) {
        openScreen(16, 16, 2);
        setWorkPage(1);
        clearScreen(table);
        drawPixel(2, 2, card);
        copyPage(1, 0);
        c.then();
        EXPECT_EQ(readPixel(0, 2, 2), c.page0At2) << c.what;
        EXPECT_EQ(readPixel(0, 3, 3), c.page0At3) << c.what;
        EXPECT_EQ(readPixel(1, 2, 2), c.page1At2) << c.what;
        EXPECT_EQ(readPixel(1, 3, 3), c.page1At3) << c.what;
        // Showing page 0 afterwards checks that the window also gets the resolved pixels.
        setVisiblePage(0);
        presentIfChanged();
        EXPECT_EQ(memory::presentedPixel(3, 3), c.page0At3) << c.what;
        closeScreen();
    }
}

TEST_F(ScreenTest, OnlyTheVisiblePageIsPresented) {
    openScreen(32, 32, 4);
    setWorkPage(1);
    // Drawing on page 1 while page 0 is shown must not reach the window, although the 50 ms sleep
    // gives time for presents.
    fillBox(0, 0, 31, 31, 0xFF0000);
    sleepMs(50);
    EXPECT_EQ(memory::presentedPixel(5, 5), 0u);
    setVisiblePage(1);
    sleepMs(50);
    EXPECT_EQ(memory::presentedPixel(5, 5), 0xFF0000u);
}

TEST_F(ScreenTest, DrawingOnTheShownPageAppearsWithoutAFlip) {
    openScreen(32, 32, 4);
    drawPixel(1, 1, 0x00FF00);
    // The poll and the sleep give the backend a chance to present; no flip or copy is made.
    getMouse();
    sleepMs(20);
    EXPECT_EQ(memory::presentedPixel(1, 1), 0x00FF00u);
}

TEST_F(ScreenTest, ALockedScreenIsNotPresentedUntilUnlocked) {
    openScreen(32, 32, 4);
    lockScreen();
    int before = memory::presentCount();
    fillBox(0, 0, 10, 10, 0xFFFFFF);
    sleepMs(100);
    getMouse();
    // Neither the sleep, the poll nor waitVerticalRefresh presents while the screen is locked, and
    // unlocking sends exactly one present.
    waitVerticalRefresh();
    EXPECT_EQ(memory::presentCount(), before);
    EXPECT_EQ(memory::presentedPixel(5, 5), 0u);
    unlockScreen();
    EXPECT_EQ(memory::presentCount(), before + 1);
    EXPECT_EQ(memory::presentedPixel(5, 5), 0xFFFFFFu);
}

// Only the changed part of the shown page goes to the window; whatever drew it,
// the window then shows exactly the page, edges and off-page parts included.
TEST_F(ScreenTest, TheWindowShowsThePageAfterEveryKindOfDrawing) {
    Image sprite = createImage(5, 3, 0x445566);
    // The sprite's bottom-right pixel is transparent, so the transparent put at (37, -1) must
    // leave the page pixel under it.
    setImagePixel(sprite, 4, 2, transparentColour);
    struct Case {
        const char* what;
        void (*draw)(const Image&);
    } cases[] = {
        {"pixel", [](const Image&) { drawPixel(39, 29, 0x010203); }},
        {"line", [](const Image&) { drawLine(-5, 3, 45, 27, 0x112233, 0xF0F0); }},
        {"continued line", [](const Image&) { drawLineTo(2, 28, 0x223344, 0xFFFF); }},
        {"box", [](const Image&) { drawBox(3, 2, 36, 25, 0x334455, 0xFFFF); }},
        {"filled box", [](const Image&) { fillBox(38, 28, 30, 20, 0x445566); }},
        {"circle", [](const Image&) { fillCircle(2, 2, 6, 0x556677); }},
        {"text", [](const Image&) { drawText(30, 25, "Herz", 0x667788); }},
        {"printed line", [](const Image&) { printLine("Pik Karo Kreuz Herz"); }},
        {"image", [](const Image& image) { putImage(37, -1, image, PutMode::Transparent); }},
        {"xor image", [](const Image& image) { putImage(10, 10, image, PutMode::Xor); }},
        {"cleared", [](const Image&) { clearScreen(0x778899); }},
    };
    openScreen(40, 30, 3);
    clearScreen(0x102030);
    waitVerticalRefresh();
    // Each drawing is made while locked, so unlocking sends one present holding only the changed
    // part, and the full comparison then finds any region left out.
    for (const Case& c : cases) {
        lockScreen();
        c.draw(sprite);
        unlockScreen();
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(memory::presentedPixel(x, y), readPixel(0, x, y))
                    << c.what << " at " << x << "," << y;
    }
    // A page drawn unseen and then copied onto the shown one, or shown by a flip.
    setWorkPage(1);
    fillBox(0, 0, 39, 29, 0x00FF00);
    // Copying onto the shown page must present it, though nothing was drawn on page 0 directly.
    copyPage(1, 0);
    waitVerticalRefresh();
    EXPECT_EQ(memory::presentedPixel(20, 15), 0x00FF00u);
    fillBox(0, 0, 9, 9, 0x0000FF);
    setVisiblePage(1);
    waitVerticalRefresh();
    EXPECT_EQ(memory::presentedPixel(5, 5), 0x0000FFu);
}

TEST_F(ScreenTest, PresentsAreThrottledToAboutSixtyASecond) {
    openScreen(32, 32, 4);
    int before = memory::presentCount();
    for (int i = 0; i < 100; ++i) {
        drawPixel(i % 32, 0, 0x010101 * i);
        getMouse(); // 100 polls take one virtual millisecond
    }
    // About one virtual millisecond passes, so at most one present may go out.
    EXPECT_LE(memory::presentCount() - before, 1);
    waitVerticalRefresh();
    // waitVerticalRefresh then sends the last pixel drawn: i = 99 lands at x = 99 % 32 = 3 with
    // colour 99 * 0x010101.
    EXPECT_EQ(memory::presentedPixel(99 % 32, 0), 0x010101u * 99);
}

// A finished page copied onto the shown one is shown at once, even right after
// another frame; showing the other page when both are alike needs no new frame.
TEST_F(ScreenTest, ACopiedPageIsShownAtOnceAndAFlipBetweenAlikePagesShowsNothing) {
    openScreen(32, 32, 4);
    waitVerticalRefresh();
    drawPixel(0, 0, 0x0000FF);
    waitVerticalRefresh(); // a frame has just gone out
    setWorkPage(1);
    fillBox(0, 0, 31, 31, 0x00FF00);
    int before = memory::presentCount();
    // Despite the frame just sent, the copy presents at once, raising the count by exactly one.
    copyPage(1, 0);
    EXPECT_EQ(memory::presentCount(), before + 1);
    EXPECT_EQ(memory::presentedPixel(20, 15), 0x00FF00u);

    setVisiblePage(1);
    sleepMs(50);
    waitVerticalRefresh();
    // Page 1 equals page 0 after the copy, so showing it sends no present.
    EXPECT_EQ(memory::presentCount(), before + 1);
    drawPixel(3, 3, 0xFF0000); // page 1 differs now, and it is the shown one
    waitVerticalRefresh();
    EXPECT_EQ(memory::presentedPixel(3, 3), 0xFF0000u);
    setVisiblePage(0);
    waitVerticalRefresh();
    // Back on page 0, which still holds the copied fill without the pixel drawn on page 1.
    EXPECT_EQ(memory::presentedPixel(3, 3), 0x00FF00u);
}

// A 16x16 screen cleared to 0x0000FF and a 2x2 sprite with 0xFF0000 at (0, 0), 0x00FF00 at (1, 1)
// and the other two pixels transparent.
class PutTest : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        openScreen(16, 16, 2);
        clearScreen(0x0000FF);
        sprite = createImage(2, 2); // starts transparent
        setImagePixel(sprite, 0, 0, 0xFF0000);
        setImagePixel(sprite, 1, 1, 0x00FF00);
    }
    Image sprite;
};

TEST_F(PutTest, ANewImageIsFilledWithTheTransparentColour) {
    Image fresh = createImage(3, 2);
    EXPECT_EQ(fresh.pixels.size(), 6u);
    // createImage without a colour fills every pixel with 0xFF00FF, the transparent colour.
    for (uint32_t pixel : fresh.pixels) EXPECT_EQ(pixel, 0xFF00FFu);
}

TEST_F(PutTest, OpaqueTransparentAndXorPuts) {
    putImage(0, 0, sprite, PutMode::Opaque);
    EXPECT_EQ(readPixel(0, 0, 0), 0xFF0000u);
    // An opaque put writes transparent pixels too, so the transparent value itself lands on the
    // page.
    EXPECT_EQ(readPixel(0, 1, 0), 0xFF00FFu);
    putImage(4, 0, sprite, PutMode::Transparent);
    EXPECT_EQ(readPixel(0, 4, 0), 0xFF0000u);
    // A transparent put skips that pixel, leaving the cleared colour.
    EXPECT_EQ(readPixel(0, 5, 0), 0x0000FFu);
    EXPECT_EQ(readPixel(0, 5, 1), 0x00FF00u);
    putImage(8, 0, sprite, PutMode::Xor);
    // Xor combines each sprite pixel with the page pixel and skips none: at (8, 0), 0xFF0000 ^
    // 0x0000FF gives 0xFF00FF.
    EXPECT_EQ(readPixel(0, 8, 0), 0xFF00FFu);
    EXPECT_EQ(readPixel(0, 9, 0), 0x0000FFu ^ 0xFF00FFu);
    putImage(8, 0, sprite, PutMode::Xor); // twice restores
    EXPECT_EQ(readPixel(0, 8, 0), 0x0000FFu);
    EXPECT_EQ(readPixel(0, 9, 0), 0x0000FFu);
}

TEST_F(PutTest, PutsAreClippedAtTheEdges) {
    putImage(-1, -1, sprite, PutMode::Opaque);
    // At (-1, -1) only the sprite's bottom-right pixel falls on the page, at (0, 0).
    EXPECT_EQ(readPixel(0, 0, 0), 0x00FF00u);
    putImage(15, 15, sprite, PutMode::Opaque);
    // At (15, 15) only the sprite's top-left pixel fits.
    EXPECT_EQ(readPixel(0, 15, 15), 0xFF0000u);
}

TEST_F(PutTest, PutImagePartPutsOnlyTheTopLeftPart) {
    Image block = createImage(4, 4, 0xABCDEF);
    // Puts a part 2 wide and 3 tall from the image's top left at (2, 2), covering x 2..3 and y
    // 2..4, so (4, 4) and (3, 5) lie just outside.
    putImagePart(2, 2, block, 2, 3, PutMode::Opaque);
    EXPECT_EQ(readPixel(0, 3, 4), 0xABCDEFu);
    EXPECT_EQ(readPixel(0, 4, 4), 0x0000FFu);
    EXPECT_EQ(readPixel(0, 3, 5), 0x0000FFu);
}

TEST_F(PutTest, GetImageCopiesARectangleBetweenTwoCorners) {
    drawPixel(3, 4, 0x111111);
    drawPixel(5, 6, 0x222222);
    Image copy;
    getImage(5, 6, 3, 4, copy); // corners in either order, both included
    // Corners 3..5 on each axis give 3 pixels each way.
    ASSERT_EQ(copy.width, 3);
    ASSERT_EQ(copy.height, 3);
    EXPECT_EQ(imagePixel(copy, 0, 0), 0x111111u);
    EXPECT_EQ(imagePixel(copy, 2, 2), 0x222222u);
    EXPECT_EQ(imagePixel(copy, 1, 1), 0x0000FFu);
    // The corners 14..17 give a 4x4 copy whose last row and column lie off the 16x16 page.
    getImage(14, 14, 17, 17, copy);
    EXPECT_EQ(imagePixel(copy, 3, 3), 0u); // off the page reads black
}

// The page as rows of '#' (colour) and '.' (anything else), for shape checks.
static std::string picture(int x0, int y0, int w, int h, uint32_t colour) {
    std::string rows;
    for (int y = y0; y < y0 + h; ++y) {
        // Pixels are read from the working page.
        for (int x = x0; x < x0 + w; ++x) rows += readPixel(workPage(), x, y) == colour ? '#' : '.';
        rows += '\n';
    }
    return rows;
}

TEST_F(ScreenTest, LinesBoxesAndCircles) {
    openScreen(12, 12, 1);
    // The line from (0, 0) to (6, 2) takes runs of 2, 3 and 2 pixels on its three rows.
    drawLine(0, 0, 6, 2, 0xFFFFFF);
    EXPECT_EQ(picture(0, 0, 7, 3, 0xFFFFFF), "##.....\n..###..\n.....##\n");
    clearScreen(0);
    drawLine(2, 3, 2, 0, 0xFFFFFF); // both ends drawn, in either direction
    EXPECT_EQ(picture(2, 0, 1, 5, 0xFFFFFF), "#\n#\n#\n#\n.\n");
    clearScreen(0);
    // drawBox draws only the outline, both corners included.
    drawBox(1, 1, 4, 3, 0xFFFFFF);
    EXPECT_EQ(picture(0, 0, 6, 5, 0xFFFFFF), "......\n.####.\n.#..#.\n.####.\n......\n");
    clearScreen(0);
    // The corners are given in reverse order and still fill x 1..3 and y 1..2.
    fillBox(3, 2, 1, 1, 0xFFFFFF);
    EXPECT_EQ(picture(0, 0, 5, 4, 0xFFFFFF), ".....\n.###.\n.###.\n.....\n");
    clearScreen(0);
    // A radius-2 circle at (3, 3) gives rows of 3, 5, 5, 5 and 3 pixels.
    fillCircle(3, 3, 2, 0xFFFFFF);
    EXPECT_EQ(picture(0, 0, 7, 7, 0xFFFFFF),
              ".......\n..###..\n.#####.\n.#####.\n.#####.\n..###..\n.......\n");
}

TEST_F(ScreenTest, DashPatternsStartWithBit15AndRepeat) {
    openScreen(40, 4, 1);
    // 0x7777 read from bit 15 down is 0111 repeated: one gap, then three drawn. The 34 pixels
    // cover the pattern twice, then bits 15 and 14 again give ".#".
    drawLine(0, 0, 33, 0, 0xFFFFFF, 0x7777);
    EXPECT_EQ(picture(0, 0, 34, 1, 0xFFFFFF), ".###.###.###.###.###.###.###.###.#\n");
    // 0x1111 gives three gaps, then one drawn pixel.
    drawLine(0, 2, 19, 2, 0xFFFFFF, 0x1111);
    EXPECT_EQ(picture(0, 2, 20, 1, 0xFFFFFF), "...#...#...#...#...#\n");
}

TEST_F(ScreenTest, ALineContinuesFromTheEndOfTheLastOne) {
    openScreen(8, 8, 1);
    drawLine(0, 0, 3, 0, 0xFFFFFF);
    // drawLineTo starts where the last line ended, (3, 0), and draws to (3, 3).
    drawLineTo(3, 3, 0xFFFFFF);
    drawLineTo(0, 3, 0xFFFFFF);
    EXPECT_EQ(picture(0, 0, 5, 5, 0xFFFFFF), "####.\n...#.\n...#.\n####.\n.....\n");
    fillCircle(6, 6, 0, 0x00FF00); // a circle leaves its centre as the last point
    drawLineTo(6, 4, 0x00FF00);
    EXPECT_EQ(picture(6, 4, 1, 3, 0x00FF00), "#\n#\n#\n");
}

TEST_F(ScreenTest, TitleMouseAndDesktopReachTheBackend) {
    // setDesktopSize sets the size desktopSize reports.
    memory::setDesktopSize(1024, 768);
    int w = 0, h = 0;
    desktopSize(w, h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    setWindowTitle("quendalor - Gr\xf6\xdf"
                   "e");
    // Each title byte above 0x7F reaches the backend as a two-byte sequence.
    EXPECT_EQ(memory::windowTitle(), "quendalor - Gr\xc3\xb6\xc3\x9f"
                                     "e");
    setMouseVisible(false);
    EXPECT_FALSE(memory::mouseVisible());
    openScreen(100, 100, 10);
    setMousePosition(40, 50);
    // setMousePosition both moves the backend's pointer and changes what getMouse reports.
    EXPECT_EQ(memory::mouseWarpX(), 40);
    EXPECT_EQ(getMouse().y, 50);
}

TEST_F(ScreenTest, AnExposedWindowIsShownAgainAtOnce) {
    openScreen(8, 8, 1);
    drawPixel(0, 0, 0xFFFFFF);
    int before = memory::presentCount();
    // An expose presents at once, without waiting for the throttle.
    screen_state::exposed();
    EXPECT_EQ(memory::presentCount(), before + 1);
    EXPECT_EQ(memory::presentedPixel(0, 0), 0xFFFFFFu);
}
