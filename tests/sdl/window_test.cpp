// What the window shows on the X display, pixel for pixel, and its title.
#include <gtest/gtest.h>

#include "font.h"
#include "sdl_window_fixture.h"

namespace {

// Colours are 0xRRGGBB, the same form as Picture::pixels, so drawn colours compare directly with
// screenshot pixels.
constexpr uint32_t black = 0x000000;
constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t yellow = 0xFFFF00;

// Both corners are inclusive: the tests expect x2,y2 to be inside the box and the pixel one step
// beyond it to be black.
struct ColourBox {
    int x1, y1, x2, y2;
    uint32_t colour;
};

// All boxes span rows 10..49 with 10-pixel black gaps between them (59 to 70), so every neighbour
// pixel checked outside a box is background.
const ColourBox boxes[] = {
    {10, 10, 59, 49, 0xFF0000},
    {70, 10, 119, 49, 0x00FF00},
    {130, 10, 179, 49, 0x0000FF},
    {190, 10, 239, 49, 0x123456},
};

// Eight characters of 8 pixels from x 20 cover x 20..83, rows 150..157, clear of the boxes and of
// the line at row 100.
constexpr int textX = 20;
constexpr int textY = 150;
const std::string text = "Hallo \x84\xe1"; // "Hallo äß" in code page 437

void drawKnownPicture() {
    // The black clear makes every pixel no shape covers black, which the neighbour checks rely on.
    plat::clearScreen(black);
    for (const auto& box : boxes) plat::fillBox(box.x1, box.y1, box.x2, box.y2, box.colour);
    plat::drawLine(10, 100, 300, 100, white);
    plat::drawText(textX, textY, text, yellow);
}

} // namespace

class SdlPictureTest : public SdlWindowTest {
  protected:
    // The window's part of a fresh screenshot.
    uint32_t shown(const xtest::Picture& picture, int x, int y) const {
        // window.x and window.y are root coordinates, so adding them maps a window pixel into the
        // root screenshot; Picture::at has no bounds check, which is why takeScreenshot checks the
        // picture size.
        return picture.at(window.x + x, window.y + y);
    }

    xtest::Picture takeScreenshot() {
        xtest::Picture picture;
        // EXPECT is used because ASSERT cannot appear in a function that returns a value, so each
        // caller checks HasFailure() before reading the picture.
        EXPECT_TRUE(xtest::screenshot(picture));
        EXPECT_GE(picture.width, window.x + width);
        EXPECT_GE(picture.height, window.y + height);
        return picture;
    }
};

TEST_F(SdlPictureTest, DrawingOnTheVisiblePageAppearsThroughPollingAlone) {
    drawKnownPicture();
    // Nothing is presented explicitly: only getMouse is called for 200 ms.
    xtest::pollFor(200, [] { plat::getMouse(); });
    xtest::Picture picture = takeScreenshot();
    if (HasFailure()) return;

    for (const auto& box : boxes) {
        EXPECT_EQ(shown(picture, box.x1, box.y1), box.colour);
        EXPECT_EQ(shown(picture, box.x2, box.y2), box.colour);
        EXPECT_EQ(shown(picture, (box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2), box.colour);
        EXPECT_EQ(shown(picture, box.x1 - 1, box.y1), black);
        EXPECT_EQ(shown(picture, box.x2 + 1, box.y2 + 1), black);
    }
    // ASSERT stops at the first wrong pixel, so a missing line reports one failure rather than
    // 291.
    for (int x = 10; x <= 300; ++x) ASSERT_EQ(shown(picture, x, 100), white) << "x " << x;
    EXPECT_EQ(shown(picture, 9, 100), black);
    EXPECT_EQ(shown(picture, 301, 100), black);
    EXPECT_EQ(shown(picture, 150, 99), black);

    for (size_t i = 0; i < text.size(); ++i) {
        // The uint8_t cast keeps bytes above 0x7F from going negative; the top bit of each row is
        // the leftmost pixel, so column 0 tests 0x80 and column 7 tests 0x01.
        const unsigned char* rows = plat::font::glyph(uint8_t(text[i]), 8);
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column) {
                bool set = rows[row] & (0x80 >> column);
                int x = textX + 8 * int(i) + column;
                ASSERT_EQ(shown(picture, x, textY + row), set ? yellow : black)
                    << "character " << i << " row " << row << " column " << column;
            }
    }

    // Everything else matches the visible page exactly.
    int differences = 0;
    // Compares every pixel with page 0, which catches stray pixels that the spot checks above
    // miss.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) differences += shown(picture, x, y) != plat::readPixel(0, x, y);
    EXPECT_EQ(differences, 0);
}

TEST_F(SdlPictureTest, ALockedScreenIsShownAtUnlock) {
    drawKnownPicture();
    // The known picture is shown before locking, so while locked (30,30), inside the first box,
    // must stay red and (5,5) black despite the grey fill and the polling.
    plat::presentIfChanged();
    plat::lockScreen();
    plat::fillBox(0, 0, width - 1, height - 1, 0x808080);
    xtest::pollFor(150, [] { plat::getMouse(); });
    xtest::Picture locked = takeScreenshot();
    if (HasFailure()) return;
    EXPECT_EQ(shown(locked, 30, 30), 0xFF0000u);
    EXPECT_EQ(shown(locked, 5, 5), black);

    plat::unlockScreen();
    // Plain waiting without getMouse is enough after unlock; both a middle pixel and the far
    // corner must then be grey.
    xtest::pollFor(50);
    xtest::Picture unlocked = takeScreenshot();
    if (HasFailure()) return;
    EXPECT_EQ(shown(unlocked, 30, 30), 0x808080u);
    EXPECT_EQ(shown(unlocked, width - 1, height - 1), 0x808080u);
}

TEST_F(SdlPictureTest, TheShownPageIsTheVisibleOne) {
    // Cyan drawn on page 1 must not reach the window while the other page is shown; (100,100)
    // stays black until setVisiblePage(1).
    plat::setWorkPage(1);
    plat::clearScreen(0x00FFFF);
    xtest::pollFor(100, [] { plat::getMouse(); });
    xtest::Picture before = takeScreenshot();
    if (HasFailure()) return;
    EXPECT_EQ(shown(before, 100, 100), black);

    plat::setVisiblePage(1);
    plat::waitVerticalRefresh();
    xtest::pollFor(50);
    xtest::Picture after = takeScreenshot();
    if (HasFailure()) return;
    EXPECT_EQ(shown(after, 100, 100), 0x00FFFFu);
}

TEST_F(SdlPictureTest, AnUncoveredWindowShowsItsPageAgain) {
    drawKnownPicture();
    plat::presentIfChanged();
    // done always returns false, so polling goes on for the full 200 ms grace after the covering
    // script has ended.
    xtest::pollFor(50);
    // While covered nothing changes, so only the expose can bring the picture back.
    EXPECT_TRUE(xtest::runWhilePolling(
        {"/usr/bin/python3", xtest::helperScript("cover_window.py"), rootX(0), rootY(0),
         std::to_string(width), std::to_string(height)},
        [] { plat::getMouse(); }, [] { return false; }, 5000, 200));
    xtest::Picture picture = takeScreenshot();
    if (HasFailure()) return;
    int differences = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) differences += shown(picture, x, y) != plat::readPixel(0, x, y);
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(shown(picture, 30, 30), 0xFF0000u);
}

TEST_F(SdlWindowTest, ALatin1TitleArrivesAsUtf8) {
    // capture returns "" on failure, so a failed xdotool run also fails the comparison; the
    // expected name ends with xdotool's newline.
    plat::setWindowTitle("Spiel f\xfcr \xc4rger \xdf");
    xtest::pollFor(100);
    EXPECT_EQ(xtest::capture({"xdotool", "getwindowname", windowId}),
              "Spiel f\xc3\xbcr \xc3\x84rger \xc3\x9f\n");
}

// No fixture is used, so the size is asked before any window exists, and compared with xdotool's
// "W H" line.
TEST(SdlDesktop, TheDesktopSizeIsKnownBeforeAWindowOpens) {
    if (!xtest::haveDisplay()) GTEST_SKIP() << "no X display";
    int width = 0, height = 0;
    plat::desktopSize(width, height);
    std::string geometry = xtest::capture({"xdotool", "getdisplaygeometry"});
    EXPECT_EQ(geometry, std::to_string(width) + " " + std::to_string(height) + "\n");
}
