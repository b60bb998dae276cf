// Table drawing on the memory backend: every card image is a solid colour of its
// own, so a pixel tells which image lies where.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clock.h"
#include "drawing.h"
#include "engine_state.h"
#include "memory_backend.h"
#include "screen.h"
#include "screen_button.h"

namespace {

// One grid unit is 10 pixels, so an upright card image of 4 by 6 units covers 40 by 60 pixels and
// a crosswise one 60 by 40.
constexpr int32_t u = 10;
constexpr int32_t columns = 32;
constexpr int32_t rows = 20;
// The screen is 360 by 280 pixels. The table area runs down to (rows + 6) * u = 260, and the
// status bar fills the rows below it, as the status-bar test checks.
constexpr int32_t screenW = (columns + 4) * u;
constexpr int32_t screenH = (rows + 8) * u;
constexpr uint32_t table = 0xFFDD55;

// Each image index gets a colour of its own, so one pixel read tells which image was drawn there.
// As the tests below read them, index 0 is the empty-slot outline, 53 and 54 are the two backs and
// 55 is the joker face.
uint32_t uprightColour(int32_t index) {
    return 0x100000u + static_cast<uint32_t>(index);
}
// Crosswise images use a second colour range, so a pixel also tells which orientation was drawn.
uint32_t crosswiseColour(int32_t index) {
    return 0x200000u + static_cast<uint32_t>(index);
}
constexpr uint32_t emptySlot = 0x100000;
constexpr uint32_t back1 = 0x100000 + 53;
constexpr uint32_t back2 = 0x100000 + 54;

// Narrows each argument to the field types of Card, so the tests can write cards as plain ints.
Card card(int suit, int value, int16_t state = 0, int16_t flags = 0) {
    return Card{static_cast<uint8_t>(suit), static_cast<int8_t>(value), state, flags};
}

// Maps suits 1 to 4 and values 2 to 14 onto image indices 1 to 52: suit 1 value 2 gives 13 + 2 -
// 14 = 1, and suit 4 value 14 gives 52.
uint32_t faceColour(int suit, int value) {
    return uprightColour(13 * suit + value - 14);
}

// Reads the page that is shown, not the one being drawn on.
uint32_t pixel(int x, int y) {
    return plat::readPixel(plat::visiblePage(), x, y);
}

// Row-major copy of the shown page, so pixel (x, y) sits at index y * screenW + x, the indexing
// the checks below use.
std::vector<uint32_t> snapshot() {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < screenH; ++y)
        for (int x = 0; x < screenW; ++x) pixels.push_back(pixel(x, y));
    return pixels;
}

// True when the glyph pixels of text at (x, y) all have colour in the shown
// picture and no other pixel of the text's cells has it. Draws over the screen.
bool textShownAt(const std::vector<uint32_t>& shown, int x, int y, const std::string& text, uint32_t colour) {
    // Renders the same text in white on a cleared work page to learn which pixels are glyph, then
    // compares them with the earlier snapshot. It must therefore be called only after the snapshot
    // is taken.
    plat::clearScreen(0x000001);
    plat::drawText(x, y, text, 0xFFFFFF);
    int cellH = plat::cellHeight();
    int glyphPixels = 0;
    for (int py = y; py < y + cellH; ++py) {
        // Each character cell is taken as 8 pixels wide, and pixels off the screen are skipped.
        for (int px = x; px < x + 8 * static_cast<int>(text.size()); ++px) {
            if (px < 0 || py < 0 || px >= screenW || py >= screenH) continue;
            bool glyph = plat::readPixel(plat::workPage(), px, py) == 0xFFFFFF;
            glyphPixels += glyph;
            if (glyph != (shown[py * screenW + px] == colour)) return false;
        }
    }
    // A text of spaces alone yields no glyph pixel and so counts as not shown; that is why blank
    // hints are checked with colourInBox instead.
    return glyphPixels > 0;
}

// Box corners are inclusive and clamped to the screen, so a box reaching past an edge is searched
// only where it overlaps the screen.
bool colourInBox(const std::vector<uint32_t>& shown, int x1, int y1, int x2, int y2, uint32_t colour) {
    for (int y = std::max(0, y1); y <= std::min(screenH - 1, y2); ++y)
        for (int x = std::max(0, x1); x <= std::min(screenW - 1, x2); ++x)
            if (shown[y * screenW + x] == colour) return true;
    return false;
}

// Fixture that opens a memory-backed screen with one solid-colour image per card index, so each
// test lays its own piles on an otherwise empty table.
class DrawingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The backend and the engine state are both reset first, so no page, image or pile carries
        // over from an earlier test.
        plat::memory::reset();
        resetEngineState();
        libraryPalette = enginePalette;
        engine.unit = u;
        engine.tableColumns = columns;
        engine.tableRows = rows;
        ASSERT_TRUE(plat::openScreen(screenW, screenH, screenH / 8));
        plat::setDrawColour(0x000000);
        // All 56 indices are filled in both orientations, covering the faces, the empty slot, the
        // backs and the joker.
        for (int32_t i = 0; i < 56; ++i) {
            engine.cardImages[i] = plat::createImage(4 * u, 6 * u, uprightColour(i));
            engine.crosswiseImages[i] = plat::createImage(6 * u, 4 * u, crosswiseColour(i));
        }
    }
    void TearDown() override { plat::closeScreen(); }

    // Adds a pile at grid (x, y) that fans in the given direction: 2 down, 8 right, 4 left and 1
    // up, as the tests below use them. The pile has no outline and its cards are shown.
    Pile& addPile(int32_t x, int32_t y, uint8_t direction, const std::vector<Card>& cards = {}) {
        Pile pile;
        pile.gridX = x;
        pile.gridY = y;
        pile.direction = direction;
        pile.visible = 209;
        pile.outlineSlots = -1;
        pile.capacity = 209;
        for (const Card& c : cards) pile.cards[pile.count++] = c;
        engine.piles.push_back(pile);
        // pileCount is the size less one, so pile indices start at 1 and the tests name the first
        // added pile 1.
        engine.pileCount = static_cast<int32_t>(engine.piles.size()) - 1;
        // The returned reference points into engine.piles and stays valid only until the next
        // push_back, so tests set a pile's fields before adding another pile.
        return engine.piles.back();
    }
};

TEST_F(DrawingTest, OutlinesStepAlongTheDirectionAndEndOnTheOrigin) {
    Pile& loose = addPile(2, 1, 2);
    // outlineSlots 2 asks for three outlines, which step like a fan of three cards.
    loose.outlineSlots = 2;
    Pile& tight = addPile(10, 1, 2);
    tight.outlineSlots = 2;
    tight.tightFrom = 2;
    redrawTable(0);
    // Three outlines at rows 1, 3 and 5: the last one reaches down to row 11.
    EXPECT_EQ(pixel(2 * u + 5, 1 * u), emptySlot);
    EXPECT_EQ(pixel(2 * u + 5, 11 * u - 1), emptySlot);
    EXPECT_EQ(pixel(2 * u + 5, 11 * u), table);
    // With eng 2 the three outlines step one unit each: they end at row 9.
    EXPECT_EQ(pixel(10 * u + 5, 9 * u - 1), emptySlot);
    EXPECT_EQ(pixel(10 * u + 5, 9 * u), table);
    // A point well to the right of both piles stays table colour, so no outline strays there.
    EXPECT_EQ(pixel(20 * u, 5 * u), table);
}

TEST_F(DrawingTest, AHugeOutlineCountDrawsWhatAPileOfFullSizeWould) {
    Pile& pile = addPile(2, 1, 8);
    // 208 outlines give the largest picture a pile can have. A count far beyond that must draw
    // exactly the same picture.
    pile.outlineSlots = 208;
    redrawTable(0);
    const std::vector<uint32_t> full = snapshot();
    pile.outlineSlots = 2000000000;
    redrawTable(0);
    EXPECT_EQ(snapshot(), full);
    EXPECT_EQ(pixel(2 * u + 5, 1 * u + 5), emptySlot);
}

TEST_F(DrawingTest, NoOutlineWithRandNein) {
    // addPile leaves outlineSlots at -1, so an empty pile leaves its place in table colour.
    addPile(2, 1, 2);
    redrawTable(0);
    EXPECT_EQ(pixel(2 * u + 5, 1 * u + 5), table);
}

// One fan layout: the number of cards, the count from which the pile packs tight, and the expected
// row of the top card.
struct FanCase {
    int count;
    int tightFrom;
    int topRow; // row of the top card's origin, pile at row 0
};

class FanTest : public DrawingTest, public ::testing::WithParamInterface<FanCase> {};

TEST_P(FanTest, CardsFanByTwoUnitsOrOneWhenTight) {
    const FanCase& fan = GetParam();
    std::vector<Card> cards;
    for (int i = 0; i < fan.count; ++i) cards.push_back(card(1, 2 + i));
    Pile& pile = addPile(1, 0, 2, cards);
    pile.tightFrom = fan.tightFrom;
    redrawTable(0);
    // The top card covers 6u rows from its origin, and the pixel right below it must be table
    // colour.
    int top = fan.topRow * u;
    EXPECT_EQ(pixel(u + 5, top + 1), faceColour(1, 1 + fan.count));
    EXPECT_EQ(pixel(u + 5, top + 6 * u - 1), faceColour(1, 1 + fan.count));
    EXPECT_EQ(pixel(u + 5, top + 6 * u), table);
    // The card below shows a strip of one step above the top card.
    EXPECT_EQ(pixel(u + 5, top - 1), faceColour(1, fan.count));
}

// Nine cards with tightFrom 10 step two units each, so the top card is at 8 * 2 = row 16. Ten
// cards reach tightFrom, and the whole pile steps one unit, to row 9. tightFrom 0 never packs
// tight: 2 * 2 = row 4. Two cards with tightFrom 1 step one unit, to row 1.
INSTANTIATE_TEST_SUITE_P(Steps, FanTest,
                         ::testing::Values(FanCase{9, 10, 16}, FanCase{10, 10, 9}, FanCase{3, 0, 4},
                                           FanCase{2, 1, 1}));

TEST_F(DrawingTest, OnlyTheVisibleTopCardsAreShownFromTheOrigin) {
    // With visible 1 only the top card is drawn, and it sits at the pile origin (row 1), not at
    // row 9 where the fifth card of a full fan would lie.
    addPile(1, 1, 2, {card(1, 2), card(1, 3), card(1, 4), card(1, 5), card(1, 6)}).visible = 1;
    redrawTable(0);
    EXPECT_EQ(pixel(u + 5, u + 5), faceColour(1, 6));
    EXPECT_EQ(pixel(u + 5, 7 * u + 1), table);
}

TEST_F(DrawingTest, HiddenOrOffTablePilesDrawNothing) {
    Pile& unseen = addPile(1, 1, 2, {card(1, 2)});
    // visible 0 hides the pile even though it has an outline and a stop flag.
    unseen.visible = 0;
    unseen.outlineSlots = 0;
    unseen.flags = flagStop;
    // A negative grid coordinate keeps a pile off the table altogether, even one that holds a
    // card.
    Pile& off = addPile(-1, 1, 2);
    off.outlineSlots = 0;
    Pile& offY = addPile(8, -1, 2, {card(2, 2)});
    offY.outlineSlots = 0;
    redrawTable(0);
    std::vector<uint32_t> shown = snapshot();
    // The whole table area above the status bar must stay table colour.
    for (int y = 0; y < (rows + 6) * u; ++y)
        for (int x = 0; x < screenW; ++x) ASSERT_EQ(shown[y * screenW + x], table) << x << "," << y;
}

TEST_F(DrawingTest, FaceDownCardsShowTheirBackAndSichtVerdecktShowsBacks) {
    // Rightward fan with cards at columns 1, 3 and 5. A face-down card shows back1, a face-down
    // card with secondBackFlag shows back2, and the face-up top card shows its face.
    addPile(1, 1, 8, {card(1, 2, faceDown), card(1, 3, faceDown, secondBackFlag), card(1, 4)});
    // flagShowFaceDown makes even a face-up card show back1.
    addPile(1, 10, 8, {card(3, 5)}).flags = flagShowFaceDown;
    redrawTable(0);
    EXPECT_EQ(pixel(u + 5, u + 5), back1);
    EXPECT_EQ(pixel(3 * u + 5, u + 5), back2);
    EXPECT_EQ(pixel(5 * u + 5, u + 5), faceColour(1, 4));
    EXPECT_EQ(pixel(u + 5, 10 * u + 5), back1);
}

// A joker as dealt, without a value, shows like any card: its face up, its
// back face down.
TEST_F(DrawingTest, AJokerShowsWithAndWithoutAValue) {
    // A joker shows image 55 whether its value is 0 or 2.
    addPile(1, 1, 8, {card(0, 0, 0, jokerFlag), card(1, 2, 0, jokerFlag)});
    addPile(1, 10, 8, {card(0, 0, faceDown, jokerFlag)});
    redrawTable(0);
    EXPECT_EQ(pixel(u + 5, u + 5), uprightColour(55));
    EXPECT_EQ(pixel(3 * u + 5, u + 5), uprightColour(55));
    EXPECT_EQ(pixel(u + 5, 10 * u + 5), back1);
}

TEST_F(DrawingTest, CrosswisePilesUseTheTurnedImages) {
    // Two cards fan right by two units. Each crosswise image is 6 by 4 units, so the top card at
    // column 4 ends at pixel 4u + 6u - 1.
    Pile& pile = addPile(2, 2, 8, {card(4, 14), card(4, 13)});
    pile.flags = flagCrosswise;
    redrawTable(0);
    EXPECT_EQ(pixel(2 * u + 5, 2 * u + 5), crosswiseColour(52));
    EXPECT_EQ(pixel(4 * u + 6 * u - 1, 2 * u + 4 * u - 1), crosswiseColour(51));
    EXPECT_EQ(pixel(4 * u + 6 * u, 2 * u + 5), table);
    EXPECT_EQ(pixel(4 * u + 5, 2 * u + 4 * u), table);
}

TEST_F(DrawingTest, CardImagesLeavingTheTableAreSkipped) {
    // As the checks below read the arguments, they are grid x, grid y, image index and orientation
    // (0 upright, -1 crosswise). An image is drawn only if its index is below 56 and it fits
    // within columns + 4 by rows + 6 units. An upright card at (columns, rows) just fits, while a
    // crosswise card at (columns - 1, 0) would end one unit past the edge.
    drawCardImage(columns + 1, 0, 1, 0);
    drawCardImage(0, rows + 1, 1, 0);
    drawCardImage(columns - 1, 0, 1, -1);
    drawCardImage(0, 0, 56, 0);
    drawCardImage(columns, rows, 2, 0);
    drawCardImage(columns - 2, rows + 2, 3, -1);
    // The skipped draws leave those places at 0, the value the screen holds after opening.
    EXPECT_EQ(pixel((columns + 1) * u + 5, 5), 0u);
    EXPECT_EQ(pixel(5, (rows + 1) * u + 5), 0u);
    EXPECT_EQ(pixel((columns - 1) * u + 5, 5), 0u);
    EXPECT_EQ(pixel(5, 5), 0u);
    EXPECT_EQ(pixel(columns * u + 5, rows * u + 5), uprightColour(2));
    EXPECT_EQ(pixel((columns - 2) * u + 5, (rows + 2) * u + 5), crosswiseColour(3));
}

TEST_F(DrawingTest, TransparentPixelsOfAnImageAreSkipped) {
    // Index 5 is the face of card(1, 6). Making its corner pixel transparent must let the table
    // colour show through there.
    plat::setImagePixel(engine.cardImages[5], 0, 0, plat::transparentColour);
    addPile(1, 1, 2, {card(1, 6)});
    redrawTable(0);
    EXPECT_EQ(pixel(u, u), table);
    EXPECT_EQ(pixel(u + 1, u), uprightColour(5));
}

// The start card of an empty pile and the hint text expected for it. A text of spaces alone means
// no hint is drawn.
struct HintCase {
    int startSuit;
    int startValue;
    uint32_t flags;
    std::string text;
};

class HintTest : public DrawingTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(HintTest, EmptyPileShowsItsStartCardCentred) {
    const HintCase& hint = GetParam();
    Pile& pile = addPile(4, 2, 2);
    pile.startSuit = hint.startSuit;
    pile.startValue = hint.startValue;
    pile.flags = hint.flags;
    redrawTable(0);
    std::vector<uint32_t> shown = snapshot();
    int n = static_cast<int>(hint.text.size());
    // The hint is centred on the 4 by 6 unit slot. At 8 pixels per character, half its width is
    // 4n, and y is the slot centre less 4.
    int x = (4 + 2) * u - 4 * n;
    int y = (2 + 3) * u - 4;
    // A blank hint must leave no pixel of the hint colour anywhere on the table.
    if (hint.text.find_first_not_of(' ') == std::string::npos) {
        EXPECT_FALSE(colourInBox(shown, 0, 0, screenW - 1, (rows + 6) * u, 0x555555));
    } else {
        EXPECT_TRUE(textShownAt(shown, x, y, hint.text, 0x555555));
    }
}

// Suit -1 or 0 with value 0 gives no hint. A reference pile with flagRefOccupied shows none
// either, while one with flagRefFull and value 12 does.
INSTANTIATE_TEST_SUITE_P(StartCards, HintTest,
                         ::testing::Values(HintCase{4, 13, 0, " \x06 K "}, HintCase{1, 0, 0, " \x03 "},
                                           HintCase{2, 10, 0, " \x05 10 "}, HintCase{3, 14, 0, " \x04 A "},
                                           HintCase{-1, 0, 0, " "}, HintCase{0, 0, 0, " "},
                                           // A reference pile's start suit is a pile index, never a suit.
                                           HintCase{2, 0, flagRefOccupied, " "},
                                           HintCase{3, 12, flagRefFull, " D "}));

TEST_F(DrawingTest, CrosswiseEmptyPileHintIsCentredOnItsPlace) {
    Pile& pile = addPile(4, 2, 8);
    pile.flags = flagCrosswise;
    // A crosswise slot is 6 by 4 units, so the three-character hint is centred at column 4 + 3 and
    // row 2 + 2.
    pile.startValue = 11;
    redrawTable(0);
    std::vector<uint32_t> shown = snapshot();
    EXPECT_TRUE(textShownAt(shown, (4 + 3) * u - 12, (2 + 2) * u - 4, " B ", 0x555555));
}

TEST_F(DrawingTest, StopMarkFramesTheTopCardTwice) {
    // flagStopped frames the top card, which lies at row 4 of this downward pile, in the default
    // stop colour 0xCC0000.
    addPile(2, 2, 2, {card(1, 2), card(1, 3)}).flags = flagStopped;
    redrawTable(0);
    // Top card at row 4: outer frame one pixel outside, inner frame on its edge.
    EXPECT_EQ(pixel(2 * u - 1, 4 * u - 1), 0xCC0000u);
    // The outer frame runs one pixel outside the card's box (x 19 to 60, y 39 to 100), and the
    // inner frame runs on its edge (20 to 59, 40 to 99). The card below still shows above the
    // outer frame, at y 38.
    EXPECT_EQ(pixel(2 * u, 4 * u), 0xCC0000u);
    EXPECT_EQ(pixel(6 * u, 10 * u), 0xCC0000u);
    EXPECT_EQ(pixel(6 * u - 1, 10 * u - 1), 0xCC0000u);
    EXPECT_EQ(pixel(2 * u + 1, 4 * u + 1), faceColour(1, 3));
    EXPECT_EQ(pixel(2 * u + 1, 4 * u - 2), faceColour(1, 2));
}

TEST_F(DrawingTest, StopMarkColourWhiteSwitchesTheFrameOff) {
    // A white stop colour switches the frame off, while the card itself is drawn as usual.
    engine.stopMarkColour = 0xFFFFFF;
    addPile(2, 2, 2, {card(1, 2)}).flags = flagStop;
    redrawTable(0);
    EXPECT_EQ(pixel(2 * u - 1, 2 * u - 1), table);
    EXPECT_EQ(pixel(2 * u, 2 * u), faceColour(1, 2));
}

// A start card, the pile flags, the pile's bottom card, and whether the correct mark should
// appear.
struct CorrectCase {
    int startSuit;
    int startValue;
    uint32_t flags;
    Card bottom;
    bool marked;
};

class CorrectMarkTest : public DrawingTest, public ::testing::WithParamInterface<CorrectCase> {};

TEST_P(CorrectMarkTest, BottomCardMatchingTheStartCardIsFramed) {
    const CorrectCase& test = GetParam();
    engine.correctMarkColour = 0x0000FF;
    // The mark is drawn around the top card at row 4, though it is the bottom card that is
    // compared with the start card.
    Pile& pile = addPile(2, 2, 2, {test.bottom, card(2, 9)});
    pile.startSuit = test.startSuit;
    pile.startValue = test.startValue;
    pile.flags = test.flags;
    redrawTable(0);
    EXPECT_EQ(pixel(2 * u - 1, 4 * u - 1) == 0x0000FF, test.marked);
    EXPECT_EQ(pixel(2 * u, 4 * u) == 0x0000FF, test.marked);
}

// Suit -1 matches any suit and value 0 any value, but the two wildcards together give no match.
// Piles with the reference flags get no mark.
INSTANTIATE_TEST_SUITE_P(
    StartCards, CorrectMarkTest,
    ::testing::Values(CorrectCase{1, 14, 0, card(1, 14), true}, CorrectCase{1, 14, 0, card(2, 14), false},
                      CorrectCase{-1, 13, 0, card(4, 13), true}, CorrectCase{3, 0, 0, card(3, 7), true},
                      CorrectCase{0, 0, 0, card(1, 2), false}, CorrectCase{-1, 0, 0, card(1, 2), false},
                      CorrectCase{1, 0, flagRefOccupied, card(1, 2), false},
                      CorrectCase{2, 5, flagRefFree, card(2, 5), false}));

TEST_F(DrawingTest, CorrectMarkIsOffByDefaultAndCoversTheStopMark) {
    Pile& pile = addPile(2, 2, 2, {card(1, 14)});
    pile.startSuit = 1;
    pile.startValue = 14;
    pile.flags = flagStop;
    redrawTable(0);
    // With no correct-mark colour set, the stop mark shows. Once a colour is set, the correct mark
    // is drawn over the stop mark's frame.
    EXPECT_EQ(pixel(2 * u - 1, 2 * u - 1), 0xCC0000u);
    engine.correctMarkColour = 0x00AA00;
    redrawTable(0);
    EXPECT_EQ(pixel(2 * u - 1, 2 * u - 1), 0x00AA00u);
}

TEST_F(DrawingTest, EmptyPileWithoutOutlineGetsNoCorrectMark) {
    // Suit -1 matches any suit, yet an empty pile without an outline has no card to frame.
    engine.correctMarkColour = 0x0000FF;
    Pile& pile = addPile(2, 2, 2);
    pile.startSuit = -1;
    pile.startValue = 14;
    redrawTable(0);
    EXPECT_FALSE(colourInBox(snapshot(), 0, 0, screenW - 1, screenH - 1, 0x0000FF));
}

// The side named for a display text and the pixel at which its text is expected.
struct DisplayCase {
    std::string where;
    int x;
    int y;
};

class DisplayTextTest : public DrawingTest, public ::testing::WithParamInterface<DisplayCase> {};

// A downward pile of three cards at (10, 2): its top card lies at (10, 6).
TEST_P(DisplayTextTest, TextSitsBesideTheTopCardOrTheOrigin) {
    const DisplayCase& test = GetParam();
    Pile& pile = addPile(10, 2, 2, {card(1, 2), card(1, 3), card(1, 4)});
    // The display item shows the pile's card count followed by " K", on the named side.
    pile.displayList = appendRuleItem(0, kindDisplay, "a", test.where, "kartenzahl", " K");
    redrawTable(0);
    EXPECT_TRUE(textShownAt(snapshot(), test.x, test.y, "3 K", 0x000000));
}

// The top card spans x 100 to 139 and y 60 to 119. "links" ends the 24-pixel text 5 pixels left of
// it (71 + 24 = 95), and "rechts" starts it 5 pixels to the right (145); both sit at the card
// centre 90 less 4. "oben" is measured from the origin card's centre 46 and moved 40 up, "unten"
// 40 down from 86, and an empty side centres the text on the top card.
INSTANTIATE_TEST_SUITE_P(
    Sides, DisplayTextTest,
    ::testing::Values(DisplayCase{"links", 130 - 24 - 35, 86}, DisplayCase{"rechts", 110 + 35, 86},
                      DisplayCase{"oben", 120 - 12, 46 - 40}, DisplayCase{"unten", 120 - 12, 86 + 40},
                      DisplayCase{"", 120 - 12, 86}, DisplayCase{"unten links", 130 - 24 - 35, 126}));

// A rightward fan of three cards at (10, 2): its top card lies at (14, 2). A
// text on the left, where the fan starts, hangs at the origin.
TEST_F(DrawingTest, TextOnTheFanStartSideHangsAtTheOrigin) {
    Pile& pile = addPile(10, 2, 8, {card(1, 2), card(1, 3), card(1, 4)});
    pile.displayList = appendRuleItem(0, kindDisplay, "a", "links", "kartenzahl", "");
    pile.displayList = appendRuleItem(pile.displayList, kindDisplay, "b", "rechts", "kartenzahl", "!");
    redrawTable(0);
    std::vector<uint32_t> shown = snapshot();
    // The left text ends 5 pixels before the origin card at x 100 (87 + 8 = 95). The right text
    // starts 5 pixels past the top card, which spans x 140 to 179, so at 185.
    EXPECT_TRUE(textShownAt(shown, 130 - 8 - 35, 46, "3", 0x000000));
    EXPECT_TRUE(textShownAt(shown, 150 + 35, 46, "3!", 0x000000));
}

TEST_F(DrawingTest, InactiveTextsAndBareEmptyPilesShowNothing) {
    Pile& pile = addPile(10, 2, 2, {card(1, 2)});
    // An unknown side name leaves the item inactive.
    pile.displayList = appendRuleItem(0, kindDisplay, "a", "Xlinks", "kartenzahl", "");
    Pile& empty = addPile(20, 2, 2);
    // An empty pile without an outline draws none of its texts.
    empty.displayList = appendRuleItem(0, kindDisplay, "b", "rechts", "kartenzahl", "");
    redrawTable(0);
    EXPECT_FALSE(colourInBox(snapshot(), 0, 0, screenW - 1, (rows + 6) * u, 0x000000));
}

TEST_F(DrawingTest, AnEmptyPileWithOutlineShowsItsTexts) {
    Pile& empty = addPile(10, 2, 2);
    // outlineSlots 0 gives one outline, and with it the pile's texts: here the count 0, to the
    // right of the origin.
    empty.outlineSlots = 0;
    empty.displayList = appendRuleItem(0, kindDisplay, "b", "rechts", "kartenzahl", "");
    redrawTable(0);
    EXPECT_TRUE(textShownAt(snapshot(), 110 + 35, 46, "0", 0x000000));
}

// Score values and the two texts the status bar should show for them. An empty redeal text means
// none is drawn.
struct StatusCase {
    int points;
    int pointsMax;
    int redeals;
    std::string score;
    std::string redealText;
};

class StatusBarTest : public DrawingTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusBarTest, ShowsPointsRedealsAndMenu) {
    const StatusCase& test = GetParam();
    engine.points = test.points;
    engine.pointsMax = test.pointsMax;
    // The redeal count comes from the pile that engine.stockPile names.
    addPile(1, 1, 8).redeals = test.redeals;
    engine.stockPile = 1;
    redrawTable(0);
    std::vector<uint32_t> shown = snapshot();

    // Draws by hand the bar that redrawTable is expected to produce, then compares it pixel by
    // pixel below the table area.
    plat::clearScreen(table);
    plat::fillBox(0, (rows + 6) * u + 1, screenW - 1, screenH - 1, 0xAAAAAA);
    plat::drawText(u, (rows + 7) * u - 3, test.score, 0);
    // Redeal counts of 0 and -1 show no text, and pointsMax 0 leaves out the "/max" part of the
    // score.
    if (!test.redealText.empty()) plat::drawText(16 * u, (rows + 7) * u - 3, test.redealText, 0);
    plat::drawText((columns + 2) * u - 20, (rows + 7) * u - 3, "MENU", 0);
    for (int y = (rows + 6) * u + 1; y < screenH; ++y)
        for (int x = 0; x < screenW; ++x)
            ASSERT_EQ(shown[y * screenW + x], plat::readPixel(plat::workPage(), x, y)) << x << "," << y;
    // The row just above the bar stays table colour.
    EXPECT_EQ(shown[(rows + 6) * u * screenW], table);
}

INSTANTIATE_TEST_SUITE_P(Texts, StatusBarTest,
                         ::testing::Values(StatusCase{5, 0, 0, "Punkte: 5", ""},
                                           StatusCase{5, 100, 3, "Punkte: 5/100", "noch 3x geben"},
                                           StatusCase{-7, 0, -1, "Punkte: -7", ""},
                                           StatusCase{0, 20, 1, "Punkte: 0/20", "noch 1x geben"}));

TEST_F(DrawingTest, NothingIsDrawnWhileRedrawIsSuspendedUnlessForced) {
    addPile(1, 1, 2, {card(1, 2)});
    plat::clearScreen(0x123456);
    // While redraw is suspended, redrawTable(0) neither draws nor changes pages. Passing -1 forces
    // a redraw, which draws on page 1.
    engine.redrawEnabled = 0;
    redrawTable(0);
    EXPECT_EQ(engine.drawPage, 0);
    EXPECT_EQ(pixel(u + 5, u + 5), 0x123456u);
    redrawTable(-1);
    EXPECT_EQ(engine.drawPage, 1);
    EXPECT_EQ(pixel(u + 5, u + 5), faceColour(1, 2));
}

TEST_F(DrawingTest, RedrawShowsTheTableOnBothPagesAndWipesDrawingOverIt) {
    addPile(1, 1, 2, {card(1, 2)});
    // Each redraw draws on the other page and shows it: the first goes to page 1 and the next back
    // to page 0. After a redraw, both pages hold the table.
    redrawTable(0);
    EXPECT_EQ(plat::workPage(), engine.drawPage);
    EXPECT_EQ(plat::visiblePage(), engine.drawPage);
    EXPECT_EQ(plat::readPixel(0, u + 5, u + 5), faceColour(1, 2));
    EXPECT_EQ(plat::readPixel(1, u + 5, u + 5), faceColour(1, 2));
    // Drawing done over the table is gone after the next redraw.
    plat::fillBox(0, 0, 100, 100, 0x00FFFF);
    redrawTable(0);
    EXPECT_EQ(engine.drawPage, 0);
    EXPECT_EQ(pixel(u + 5, u + 5), faceColour(1, 2));
    EXPECT_EQ(pixel(0, 0), table);
}

// Adds a source pile at (0, 0) with two cards; the top one lies at row 2, which is pixel (0, 20).
class AnimationTest : public DrawingTest {
  protected:
    void SetUp() override {
        DrawingTest::SetUp();
        addPile(0, 0, 2, {card(1, 2), card(1, 3)});
    }
};

struct FlightCase {
    int targetX;
    int targetY;
    int steps;
};

class FlightTest : public AnimationTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(FlightTest, TakesOneStepPerOneAndAHalfUnitsAndLeavesThePiles) {
    const FlightCase& flight = GetParam();
    addPile(flight.targetX, flight.targetY, 2);
    std::vector<Pile> before = engine.piles;
    double start = plat::memory::virtualMs();
    // The top card of pile 1 flies to pile 2 with mode 0.
    animateMove(CardPosition{1, 1, engine.piles[1].cards[1]}, 2, -1, 0, 0);
    double elapsed = plat::memory::virtualMs() - start;
    // One step per 15 pixels of distance, 10 virtual ms each, rounded down: 150 pixels give 10
    // steps, 50 give 3, and 10 give none.
    EXPECT_GE(elapsed, 10.0 * flight.steps);
    EXPECT_LT(elapsed, 10.0 * flight.steps + 5.0);
    // The animation only draws; no pile's cards change.
    for (int i = 1; i <= engine.pileCount; ++i) {
        EXPECT_EQ(engine.piles[i].count, before[i].count);
        EXPECT_EQ(engine.piles[i].cards, before[i].cards);
    }
    // The sprite rests on the target; the source shows an empty slot where the
    // moving card lay until the caller's move redraws the table.
    EXPECT_EQ(pixel(flight.targetX * u + 5, flight.targetY * u + 5), faceColour(1, 3));
    if (flight.steps > 0) {
        // The moving card's slot (y 20 to 79) shows the empty outline below the card left at row
        // 0, which ends at y 59.
        EXPECT_EQ(pixel(5, 8 * u - 1), emptySlot);
    }
}

// Source card at pixel (0, 20): distances 150, 10, 150 and 50 pixels.
INSTANTIATE_TEST_SUITE_P(Distances, FlightTest,
                         ::testing::Values(FlightCase{15, 2, 10}, FlightCase{1, 2, 0}, FlightCase{9, 14, 10},
                                           FlightCase{3, 6, 3}));

TEST_F(AnimationTest, DoesNothingWithAnimationOff) {
    addPile(15, 2, 2);
    // With animation off, no virtual time passes and nothing is drawn.
    engine.animationOn = 0;
    plat::clearScreen(0x123456);
    double start = plat::memory::virtualMs();
    animateMove(CardPosition{1, 1, engine.piles[1].cards[1]}, 2, -1, 0, 0);
    EXPECT_EQ(plat::memory::virtualMs(), start);
    EXPECT_EQ(pixel(5, 5), 0x123456u);
}

TEST_F(AnimationTest, BadTargetsAndEmptyRunsDoNothing) {
    plat::clearScreen(0x123456);
    // A target pile beyond pileCount, a target of -1, a start slot past the last card, and a
    // source pile beyond pileCount each return without drawing.
    animateMove(CardPosition{1, 1, {}}, 5, -1, 0, 0);
    animateMove(CardPosition{1, 1, {}}, -1, -1, 0, 0);
    animateMove(CardPosition{1, 2, {}}, 1, -1, 0, 0);
    animateMove(CardPosition{7, 0, {}}, 1, -1, 0, 0);
    EXPECT_EQ(pixel(5, 5), 0x123456u);
}

TEST_F(AnimationTest, ModeChoosesBacksOrFacesAndTheSourceShowsWhatIsLeft) {
    addPile(1, 1, 2); // too close for any step: the sprite stays at the start
    engine.piles[1].cards[1].state = faceDown;
    // By these results, mode 0x40000 shows the face of a face-down card and 0x80000 shows its
    // back. The card's stored state stays as it was.
    animateMove(CardPosition{1, 1, {}}, 2, -1, 0x40000, 0);
    EXPECT_EQ(pixel(5, 2 * u + 5), faceColour(1, 3));
    animateMove(CardPosition{1, 1, {}}, 2, -1, 0x80000, 0);
    EXPECT_EQ(pixel(5, 2 * u + 5), back1);
    // With mode 0, a run from slot 0 flies as it lies: the bottom card shows its face and the
    // face-down card shows its back.
    animateMove(CardPosition{1, 0, {}}, 2, -1, 0, 0);
    EXPECT_EQ(pixel(5, 5), faceColour(1, 2));
    EXPECT_EQ(pixel(5, 2 * u + 5), back1);
    EXPECT_EQ(engine.piles[1].cards[1].state, faceDown);
}

TEST_F(AnimationTest, ARunOfCardsFliesAsOneSprite) {
    Pile& target = addPile(20, 2, 2, {card(4, 9)});
    (void)target;
    // The two cards are drawn one fan step apart, at rows 2 and 4 of column 20, covering the
    // target's own card, and nothing is drawn at row 10.
    animateMove(CardPosition{1, 0, {}}, 2, -1, 0, 0);
    // The end is the place of the card below the insertion slot: (20, 2).
    EXPECT_EQ(pixel(20 * u + 5, 2 * u + 5), faceColour(1, 2));
    EXPECT_EQ(pixel(20 * u + 5, 4 * u + 5), faceColour(1, 3));
    EXPECT_EQ(pixel(20 * u + 5, 10 * u + 5), table);
}

// A run that is not the whole rest of a leftward or upward fan: the bottom card
// alone, flying too short a way for a step, rests where it lay. Its own strip
// beyond the card above it shows it.
TEST_F(AnimationTest, APartialRunOfALeftwardOrUpwardFanKeepsItsCardsInTheSprite) {
    struct Case {
        uint8_t direction;
        int targetX, targetY;
        int probeX, probeY; // on the bottom card, outside the card above it
    };
    // Leftward, the bottom card at column 20 spans x 200 to 239 and the card above starts at 180,
    // so x 225 shows only the bottom card. Upward, the bottom card spans y 200 to 259 and the card
    // above ends at 239, so y 245 shows only the bottom card.
    const Case cases[] = {{4, 21, 2, 20 * u + 25, 2 * u + 5}, {1, 21, 20, 20 * u + 5, 20 * u + 45}};
    for (const Case& c : cases) {
        // Shrinking the piles to two entries keeps the fixture's pile 1, so each case rebuilds
        // piles 2 and 3.
        engine.piles.resize(2);
        addPile(20, c.direction == 4 ? 2 : 20, c.direction, {card(2, 5), card(2, 6), card(2, 7)});
        addPile(c.targetX, c.targetY, 2);
        animateMove(CardPosition{2, 0, {}}, 3, -1, 0, 1);
        EXPECT_EQ(pixel(c.probeX, c.probeY), faceColour(2, 5)) << int(c.direction);
        // The move is only animated, so the source pile's bottom card stays in its slot.
        EXPECT_EQ(engine.piles[2].cards[0], card(2, 5));
    }
}

TEST_F(DrawingTest, DragMarkerTogglesADarkBoxOverTheTopShownCard) {
    addPile(5, 1, 2, {card(1, 2), card(1, 3), card(1, 4)});
    addPile(15, 1, 2);
    Pile& tight = addPile(25, 1, 2, {card(2, 2), card(2, 3), card(2, 4)});
    tight.tightFrom = 3;
    redrawTable(0);
    std::vector<uint32_t> before = snapshot();

    // The marker XORs 0x333333 over the box of the top shown card, here at row 5 spanning x 50 to
    // 89 and y 50 to 109. The card below it is left untouched.
    drawDragMarker(CardPosition{1, 0, {}});
    EXPECT_EQ(pixel(5 * u, 5 * u), faceColour(1, 4) ^ 0x333333u);
    EXPECT_EQ(pixel(9 * u - 1, 11 * u - 1), faceColour(1, 4) ^ 0x333333u);
    EXPECT_EQ(pixel(5 * u, 5 * u - 1), faceColour(1, 3));
    drawDragMarker(CardPosition{2, 0, {}});
    // On an empty pile the box covers its origin slot, over table colour.
    EXPECT_EQ(pixel(15 * u, u), table ^ 0x333333u);
    drawDragMarker(CardPosition{3, 0, {}});
    // With tightFrom 3 the three cards step one unit each, so the top card lies at row 3.
    EXPECT_EQ(pixel(25 * u, 3 * u), faceColour(2, 4) ^ 0x333333u);
    EXPECT_EQ(pixel(25 * u, 3 * u - 1), faceColour(2, 3));

    // Marking each pile again undoes the XOR, and pile 0 marks nothing, so the picture returns to
    // the snapshot taken before.
    drawDragMarker(CardPosition{1, 0, {}});
    drawDragMarker(CardPosition{2, 0, {}});
    drawDragMarker(CardPosition{3, 0, {}});
    drawDragMarker(CardPosition{0, 0, {}});
    EXPECT_EQ(snapshot(), before);
}

TEST_F(DrawingTest, DragMarkerOfACrosswisePileIsLaidCrosswise) {
    addPile(5, 1, 2, {card(1, 2)}).flags = flagCrosswise;
    redrawTable(0);
    drawDragMarker(CardPosition{1, 0, {}});
    // The crosswise box spans 6 by 4 units from the origin: x 50 to 109, y 10 to 49.
    EXPECT_EQ(pixel(5 * u + 6 * u - 1, u + 4 * u - 1), crosswiseColour(1) ^ 0x333333u);
    EXPECT_EQ(pixel(5 * u + 6 * u, u), table);
    EXPECT_EQ(pixel(5 * u, u + 4 * u), table);
}

} // namespace
