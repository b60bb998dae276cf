// The game menu and the instructions board on the memory backend, driven by
// scripted pointer, button and key events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board_menu.h"
#include "direction.h"
#include "engine_state.h"
#include "image.h"
#include "input.h"
#include "memory_backend.h"
#include "screen.h"
#include "screen_button.h"

namespace {

constexpr int32_t u = 10;
constexpr int32_t columns = 32;
constexpr int32_t rows = 20;
constexpr int32_t screenW = (columns + 4) * u;
constexpr int32_t screenH = (rows + 8) * u;
constexpr uint32_t table = 0xFFDD55;
constexpr uint32_t light = 0xAAAAAA;
constexpr int32_t mx = screenW - 140; // 220
constexpr int32_t my = screenH - 128; // 152

using Picture = std::vector<uint32_t>;

Picture shownPicture() {
    Picture pixels;
    for (int y = 0; y < screenH; ++y)
        for (int x = 0; x < screenW; ++x) pixels.push_back(plat::readPixel(plat::visiblePage(), x, y));
    return pixels;
}

Picture loadPicture(const std::string& path) {
    plat::Image image = plat::createImage(screenW, screenH, 0x010203);
    EXPECT_TRUE(plat::loadBmp(path, image)) << path;
    return image.pixels;
}

// True when every glyph pixel of text at (x, y) has colour in the picture, and,
// when exclusive, no other pixel of the text's cells has it. Draws over the screen.
bool textIn(const Picture& picture, int x, int y, const std::string& text, uint32_t colour,
            bool exclusive = true) {
    plat::clearScreen(0x000001);
    plat::drawText(x, y, text, 0xFFFFFF);
    int glyphPixels = 0;
    for (int py = y; py < y + plat::cellHeight(); ++py) {
        for (int px = x; px < x + 8 * static_cast<int>(text.size()); ++px) {
            bool glyph = plat::readPixel(plat::workPage(), px, py) == 0xFFFFFF;
            bool coloured = picture[py * screenW + px] == colour;
            glyphPixels += glyph;
            if (glyph && !coloured) return false;
            if (exclusive && !glyph && coloured) return false;
        }
    }
    return glyphPixels > 0;
}

uint32_t at(const Picture& picture, int x, int y) {
    return picture[y * screenW + x];
}

class BoardMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::memory::reset();
        resetEngineState();
        libraryPalette = enginePalette;
        engine.unit = u;
        engine.tableColumns = columns;
        engine.tableRows = rows;
        ASSERT_TRUE(plat::openScreen(screenW, screenH, screenH / 8));
        plat::setDrawColour(0x000000);
        plat::clearScreen(table);
    }
    void TearDown() override { plat::closeScreen(); }

    static void script(const std::string& text) { ASSERT_TRUE(plat::memory::loadScript(text)); }
    static std::string shot(const std::string& name) {
        return ::testing::TempDir() + "menu_" + std::to_string(::getpid()) + "_" + name + ".bmp";
    }

    Pile& addPile(int32_t x, int32_t y, uint8_t direction, uint8_t letter) {
        Pile pile;
        pile.gridX = x;
        pile.gridY = y;
        pile.direction = direction;
        pile.visible = 209;
        pile.visibleAtLoad = 209;
        pile.capacity = 209;
        pile.letter = letter;
        engine.piles.push_back(pile);
        engine.pileCount = static_cast<int32_t>(engine.piles.size()) - 1;
        return engine.piles.back();
    }
};

TEST_F(BoardMenuTest, MenuShowsItsRowsWithTheGreyedOnes) {
    script("0 move 10 10\n5 screenshot " + shot("rows") + "\n10 key ESC\n");
    EXPECT_EQ(showGameMenu(), 0);
    Picture menu = loadPicture(shot("rows"));
    EXPECT_EQ(at(menu, mx, my), light);
    EXPECT_EQ(at(menu, mx + 139, my + 108), light);
    EXPECT_EQ(at(menu, mx + 139, my + 109), 0x555555u);
    EXPECT_EQ(at(menu, mx - 1, my), table);
    EXPECT_EQ(at(menu, mx, my - 1), table);
    EXPECT_TRUE(textIn(menu, mx + 16, my + 5, "Spielabruch", 0x000000));
    EXPECT_TRUE(textIn(menu, mx + 16, my + 20, "neues Spiel", 0x606060));
    EXPECT_TRUE(textIn(menu, mx + 16, my + 35, "speichern/Ende", 0x000000));
    EXPECT_TRUE(textIn(menu, mx + 2, my + 50, "-----------------", 0x000000));
    EXPECT_TRUE(textIn(menu, mx + 16, my + 65,
                       "zur\x81"
                       "cknehmen",
                       0x606060));
    EXPECT_TRUE(textIn(menu, mx + 16, my + 80, "Animation", 0x000000));
    EXPECT_TRUE(textIn(menu, mx + 16, my + 95, "Anleitung", 0x000000));
    // The tick before "Animation".
    EXPECT_EQ(at(menu, mx + 5, my + 83), 0u);
    EXPECT_EQ(at(menu, mx + 8, my + 86), 0u);
    EXPECT_EQ(at(menu, mx + 11, my + 80), 0u);
}

TEST_F(BoardMenuTest, PlayerNameAndUndoMakeTheirRowsBlackAndNoTickWithoutAnimation) {
    engine.playerName = "anna";
    engine.undoAvailable = 1;
    engine.animationOn = 0;
    script("0 move 10 10\n5 screenshot " + shot("active") + "\n10 key ESC\n");
    EXPECT_EQ(showGameMenu(), 0);
    Picture menu = loadPicture(shot("active"));
    EXPECT_TRUE(textIn(menu, mx + 16, my + 20, "neues Spiel", 0x000000));
    EXPECT_TRUE(textIn(menu, mx + 16, my + 65,
                       "zur\x81"
                       "cknehmen",
                       0x000000));
    EXPECT_EQ(at(menu, mx + 8, my + 86), light);
}

TEST_F(BoardMenuTest, HighlightBarFollowsThePointerOverActiveRowsOnly) {
    script("1 move 300 160\n"
           "20 screenshot " +
           shot("row1") +
           "\n"
           "21 move 300 200\n"
           "40 screenshot " +
           shot("row4") +
           "\n"
           "41 move 300 170\n"
           "60 screenshot " +
           shot("row2") +
           "\n"
           "61 move 300 190\n"
           "80 screenshot " +
           shot("row3") +
           "\n"
           "81 down 1\n"
           "90 up 1\n");
    EXPECT_EQ(showGameMenu(), 3);
    constexpr uint32_t bar = light ^ 0x555555;
    Picture row1 = loadPicture(shot("row1"));
    EXPECT_EQ(at(row1, mx, my), bar);
    EXPECT_EQ(at(row1, mx + 139, my + 17), bar);
    EXPECT_EQ(at(row1, mx, my + 18), light);
    Picture row4 = loadPicture(shot("row4"));
    EXPECT_EQ(at(row4, mx, my), light);
    EXPECT_EQ(at(row4, mx, my + 46), light);
    Picture row2 = loadPicture(shot("row2"));
    EXPECT_EQ(at(row2, mx, my + 16), light);
    Picture row3 = loadPicture(shot("row3"));
    EXPECT_EQ(at(row3, mx, my + 30), bar);
    EXPECT_EQ(at(row3, mx, my + 47), bar);
    EXPECT_EQ(at(row3, mx, my + 29), light);
}

TEST_F(BoardMenuTest, AHeldButtonChoosesNothingUntilReleasedAndPressedAgain) {
    script("0 move 300 160\n0 down 1\n50 move 300 190\n60 up 1\n70 move 300 230\n80 down 1\n90 up 1\n");
    EXPECT_EQ(showGameMenu(), 6);
}

struct MenuCase {
    std::string events;
    int32_t result;
};

class MenuExitTest : public BoardMenuTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuExitTest, ReturnsTheRowOrTheWayOut) {
    // A picture under the menu, to see that it comes back.
    for (int y = 0; y < screenH; y += 3) plat::drawLine(0, y, screenW - 1, y, 0x0000FF + uint32_t(y));
    Picture before = shownPicture();
    script(GetParam().events);
    EXPECT_EQ(showGameMenu(), GetParam().result);
    EXPECT_EQ(shownPicture(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Exits, MenuExitTest,
    ::testing::Values(MenuCase{"0 move 300 160\n10 down 1\n20 up 1\n", 1},
                      MenuCase{"0 move 300 175\n10 down 1\n20 up 1\n", 2}, // greyed, still returned
                      MenuCase{"0 move 300 205\n10 down 1\n20 up 1\n", 4}, // the separator
                      MenuCase{"0 move 300 220\n10 down 1\n20 up 1\n", 5},
                      MenuCase{"0 move 300 250\n10 key ESC\n", 7},
                      MenuCase{"0 move 300 261\n10 down 1\n20 up 1\n", 7}, // the last 20 pixels
                      MenuCase{"0 move 100 160\n10 key ESC\n", 0},         // left of the menu
                      MenuCase{"0 move 300 262\n10 key ESC\n", 0},         // below it
                      MenuCase{"0 move 300 160\n10 down 2\n20 up 2\n", 0},
                      MenuCase{"0 move 300 160\n5 key q\n10 close\n", -1},
                      MenuCase{"50 move 300 160\n60 key ESC\n", 1}));

// A board fixture: remark, instructions and three piles; the redraw after the
// key is suspended, so the board stays on the screen to be looked at.
class BoardTest : public BoardMenuTest {
  protected:
    void SetUp() override {
        BoardMenuTest::SetUp();
        engine.redrawEnabled = 0;
        engine.patienceTitle = "Testpatience";
        engine.remarkText = "eins zwei drei vier fuenf";
        engine.instructionsText = "Zeile eins\\nZeile zwei " + std::string(45, 'x');
        Pile& fan = addPile(2, 1, 2, 'T');
        fan.visibleAtLoad = 2;
        for (int i = 0; i < 5; ++i) setDealtBit(fan, i, i == 0 ? 1 : 0);
        Pile& cross = addPile(10, 2, 8, 'Q');
        cross.flags = flagCrosswise;
        setDealtBit(cross, 0, 2);
        addPile(20, 4, 2, 'L');
        Pile& hidden = addPile(26, 4, 2, 'Z');
        hidden.visibleAtLoad = 0;
        setDealtBit(hidden, 0, 1);
    }
};

TEST_F(BoardTest, PlanShowsBoxesUpToVisibleAtLoadAndTheLetters) {
    script("10 key x\n");
    drawBoard();
    Picture board = shownPicture();
    // The plan's frame: (W + 2) x (H + 4) half units from (20, 20).
    EXPECT_EQ(at(board, 20, 20), 0u);
    EXPECT_EQ(at(board, 190, 140), 0u);
    EXPECT_EQ(at(board, 191, 140), table);
    // Fan at (2, 1): the first box is dealt face down, the second face up, and
    // no third box although five positions were dealt.
    EXPECT_EQ(at(board, 30, 27), 0u);
    EXPECT_EQ(at(board, 40, 42), 0u);
    EXPECT_EQ(at(board, 31, 28), 0x999999u);
    EXPECT_EQ(at(board, 39, 36), 0x999999u);
    EXPECT_EQ(at(board, 30, 52), 0u);
    EXPECT_EQ(at(board, 39, 50), table);
    EXPECT_EQ(at(board, 30, 54), table);
    EXPECT_TRUE(textIn(board, 32, 42, "T", 0x000000, false));
    // Crosswise pile at (10, 2): one box 15 x 10, shifted right by a quarter unit.
    EXPECT_EQ(at(board, 72, 30), 0u);
    EXPECT_EQ(at(board, 87, 40), 0u);
    EXPECT_EQ(at(board, 86, 31), table);
    EXPECT_EQ(at(board, 71, 30), table);
    EXPECT_TRUE(textIn(board, 77, 32, "Q", 0x000000, false));
    // Nothing dealt: only the letter, at the pile's own place.
    EXPECT_TRUE(textIn(board, 122, 47, "L", 0x000000));
    // visibleAtLoad 0: neither box nor letter.
    EXPECT_EQ(at(board, 150, 42), table);
    EXPECT_FALSE(textIn(board, 152, 47, "Z", 0x000000, false));
}

TEST_F(BoardTest, TitleRemarkAndInstructionsAreWrapped) {
    script("10 key x\n");
    drawBoard();
    Picture board = shownPicture();
    EXPECT_TRUE(textIn(board, 210, 40, "Testpatience", 0x000000));
    // Remark width 17: broken at the last blank within it.
    EXPECT_TRUE(textIn(board, 210, 60, "eins zwei drei", 0x000000));
    EXPECT_TRUE(textIn(board, 210, 70, "vier fuenf", 0x000000));
    // Instructions width 40: a mark advances two units, a break one unit, and a
    // word longer than a line is cut at the width.
    EXPECT_TRUE(textIn(board, 20, 170, "Zeile eins", 0x000000));
    EXPECT_TRUE(textIn(board, 20, 190, "Zeile zwei", 0x000000));
    EXPECT_TRUE(textIn(board, 20, 200, std::string(40, 'x'), 0x000000));
    EXPECT_TRUE(textIn(board, 20, 210, std::string(5, 'x'), 0x000000));
}

TEST_F(BoardTest, AMarkJustBeyondTheWidthGivesWayToTheLastBlank) {
    // Width 17: the mark starts at position 18, so the line breaks at the blank.
    engine.remarkText = "aaaa " + std::string(12, 'b') + "\\ncc";
    script("10 key x\n");
    drawBoard();
    Picture board = shownPicture();
    EXPECT_TRUE(textIn(board, 210, 60, "aaaa", 0x000000));
    EXPECT_TRUE(textIn(board, 210, 70, std::string(12, 'b'), 0x000000));
    EXPECT_TRUE(textIn(board, 210, 80, "cc", 0x000000));
}

TEST_F(BoardTest, AKeyEndsTheBoardAndTheRedrawWipesIt) {
    engine.redrawEnabled = -1;
    script("500 key x\n");
    drawBoard();
    EXPECT_GE(plat::memory::virtualMs(), 500.0);
    EXPECT_EQ(plat::inkey(), "");
    Picture table_ = shownPicture();
    EXPECT_EQ(at(table_, 20, 20), table);
    EXPECT_EQ(at(table_, 0, (rows + 7) * u), light);
}

} // namespace

namespace {

// Piles fanned past the table's right and bottom edges, one of them crosswise
// and one at the far end of the grid: the board draws what lies on the page and
// nothing beside it (the boxes wholly outside once wrote beyond the page).
TEST_F(BoardMenuTest, BoardOfPilesReachingPastTheEdgesDrawsTheirInsideOnly) {
    auto fanned = [&](int32_t x, int32_t y, uint8_t direction, uint32_t flags) {
        Pile& pile = addPile(x, y, direction, 'F');
        pile.flags = flags;
        for (int i = 0; i < 200; ++i) setDealtBit(pile, i, i % 2);
    };
    fanned(columns, 2, directionRight, 0);
    fanned(columns - 2, 3, directionRight, flagCrosswise);
    fanned(3, rows, directionDown, 0);
    fanned(columns, rows + 2, directionRight | directionDown, flagCrosswise);
    fanned(2147483647 / 8, 5, directionRight, 0);
    engine.redrawEnabled = 0; // the board stays to be looked at
    script("10 key x\n");
    drawBoard();
    Picture board = shownPicture();
    // The right fan's first box begins in the plan at half-unit column W; the
    // bottom fan's first box at half-unit row H.
    EXPECT_EQ(at(board, 5 * columns + 20, 5 * 2 + 22), 0u);
    EXPECT_EQ(at(board, 5 * 3 + 20, 5 * rows + 22), 0u);
}

} // namespace

namespace {

double relativeLuminance(uint32_t colour) {
    double sum = 0;
    const double weights[] = {0.2126, 0.7152, 0.0722};
    for (int i = 0; i < 3; ++i) {
        double c = ((colour >> (16 - 8 * i)) & 0xFF) / 255.0;
        sum += weights[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return sum;
}

double contrast(uint32_t a, uint32_t b) {
    double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// On every table colour the board's title, remark, instructions, letters and
// lines stand out from the table by at least 4.5:1.
TEST_F(BoardTest, TheBoardReadsOnDarkAndLightTables) {
    struct Area {
        const char* what;
        int x1, y1, x2, y2;
    };
    const Area areas[] = {{"title", 210, 40, 305, 55},
                          {"remark", 210, 60, 330, 85},
                          {"instructions", 20, 170, 340, 225},
                          {"letter L", 122, 47, 129, 54},
                          {"frame", 20, 20, 20, 140}};
    for (uint32_t colour : {0x000000u, 0x202020u, 0xFFFFFFu, 0xFFDD55u}) {
        libraryPalette.backgroundColour = colour;
        script("10 key x\n");
        drawBoard();
        Picture board = shownPicture();
        for (const Area& a : areas) {
            int inked = 0;
            double weakest = 21;
            for (int y = a.y1; y <= a.y2; ++y)
                for (int x = a.x1; x <= a.x2; ++x) {
                    uint32_t p = at(board, x, y);
                    if (p == colour) continue;
                    ++inked;
                    weakest = std::min(weakest, contrast(p, colour));
                }
            EXPECT_GT(inked, 5) << a.what << " on " << std::hex << colour;
            EXPECT_GE(weakest, 4.5) << a.what << " on " << std::hex << colour;
        }
    }
}

} // namespace
