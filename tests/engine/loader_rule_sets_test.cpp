// Rule sets (regelwerk with its prompt), regel, level, levelmax and the nesting bound.
#include <gtest/gtest.h>

#include "loader_test_support.h"
#include "memory_backend.h"
#include "screen.h"

namespace {

// Each test starts from a freshly reset loader engine and ends by resetting the memory platform
// backend. Scripted keys, screens and engine state therefore do not carry over from one test to
// the next.
class LoaderRuleSets : public ::testing::Test {
  protected:
    void SetUp() override { resetLoaderEngine(); }
    void TearDown() override { plat::memory::reset(); }
};

// Builds a regelwerk with n regel children whose ids are r1 to rn. For example, n=2 gives
// <regelwerk><regel id="r1">Regel 1</regel><regel id="r2">Regel 2</regel></regelwerk>.
std::string ruleSets(int n) {
    std::string text = "<regelwerk>";
    for (int i = 1; i <= n; ++i)
        text += "<regel id=\"r" + std::to_string(i) + "\">Regel " + std::to_string(i) + "</regel>";
    return text + "</regelwerk>";
}

// With a single regel, the loader picks it without a key script and without a rule set number.
TEST_F(LoaderRuleSets, OneRuleSetIsTakenWithoutAsking) {
    loadDescription(ruleSets(1), "");
    EXPECT_EQ(engine.chosenRuleId, "r1");
}

// ruleSetNumber counts from 1, so 3 selects the third regel. The number itself is left unchanged.
TEST_F(LoaderRuleSets, TheCommandLineChoosesAmongSeveral) {
    engine.ruleSetNumber = 3;
    loadDescription(ruleSets(3), "");
    EXPECT_EQ(engine.chosenRuleId, "r3");
    EXPECT_EQ(engine.ruleSetNumber, 3);
}

// A regelwerk with no regel children leaves chosenRuleId at whatever it held before the load.
TEST_F(LoaderRuleSets, NoRuleSetKeepsTheChoice) {
    engine.chosenRuleId = "vorher";
    loadDescription("<regelwerk><text>x</text></regelwerk>", "");
    EXPECT_EQ(engine.chosenRuleId, "vorher");
}

// Only regel children are counted. The text child between them is skipped, so number 2 lands on b.
TEST_F(LoaderRuleSets, ChildrenOtherThanRegelAreSkipped) {
    engine.ruleSetNumber = 2;
    loadDescription("<regelwerk><regel id=\"a\">A</regel><text>x</text><regel id=\"b\">B</regel></regelwerk>",
                    "");
    EXPECT_EQ(engine.chosenRuleId, "b");
}

// The prompt prints at the text cursor; the test draws the expected lines on
// page 1 and compares the pages pixel by pixel.
class RuleSetPrompt : public LoaderRuleSets {
  protected:
    static constexpr int width = 640;
    static constexpr int height = 480;
    // The base SetUp runs first, then the memory backend is reset again before the screen is
    // opened. The prompt therefore prints in white from text position 1,1 onto a fresh page 0.
    void SetUp() override {
        LoaderRuleSets::SetUp();
        plat::memory::reset();
        ASSERT_TRUE(plat::openScreen(width, height, height / 8));
        plat::setDrawColour(0xFFFFFF);
        plat::locateText(1, 1);
    }
    // Draws the expected lines in white on a cleared page 1, one cell height apart from the top.
    // It then compares page 0, where the loader printed, with page 1 pixel by pixel.
    void expectPrinted(const std::vector<std::string>& lines) {
        plat::setWorkPage(1);
        plat::clearScreen(0);
        for (size_t row = 0; row < lines.size(); ++row)
            plat::drawText(0, static_cast<int>(row) * plat::cellHeight(), lines[row], 0xFFFFFF);
        int lit = 0;
        int differing = 0;
        // Two rows of cells beyond the expected lines are also compared, so stray output just
        // below the last line counts as a difference.
        for (int y = 0; y < static_cast<int>(lines.size() + 2) * plat::cellHeight(); ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t shown = plat::readPixel(0, x, y);
                lit += shown != 0;
                differing += shown != plat::readPixel(1, x, y);
            }
        // Requiring some lit pixels keeps the test from passing when neither page shows any text.
        EXPECT_GT(lit, 0);
        EXPECT_EQ(differing, 0);
    }
};

// Keys 0, a and 4 are not taken, and 2 selects the second regel, so the final 3 is never used. At
// 32 columns the request to press a key wraps onto two lines.
TEST_F(RuleSetPrompt, AsksAndTakesTheFirstKeyInRange) {
    engine.tableColumns = 32;
    ASSERT_TRUE(plat::memory::loadScript("10 key 0\n20 key a\n30 close\n40 key 4\n50 key 2\n60 key 3\n"));
    loadDescription("<regelwerk><regel id=\"eins\">Erste</regel><regel id=\"zwei\">Zweite</regel>"
                    "<regel id=\"drei\">Dritte</regel></regelwerk>",
                    "");
    EXPECT_EQ(engine.chosenRuleId, "zwei");
    expectPrinted({"", " Es stehen mehrere Regeln zur Auswahl:", "", " 1) Erste", " 2) Zweite", " 3) Dritte",
                   "", " Druecken Sie eine Taste von 1 - 3,", " um eine Regel auszuwaehlen! ", ""});
}

// Rule set 4 of only 2 is out of range, so the prompt asks. At 60 columns the request fits on one
// line and key 1 selects a.
TEST_F(RuleSetPrompt, AWideTableKeepsTheRequestOnOneLine) {
    engine.tableColumns = 60;
    engine.ruleSetNumber = 4; // out of range: ask
    ASSERT_TRUE(plat::memory::loadScript("10 key 1\n"));
    loadDescription("<regelwerk><regel id=\"a\">A</regel><regel id=\"b\">B</regel></regelwerk>", "");
    EXPECT_EQ(engine.chosenRuleId, "a");
    expectPrinted({"", " Es stehen mehrere Regeln zur Auswahl:", "", " 1) A", " 2) B", "",
                   " Druecken Sie eine Taste von 1 - 2, um eine Regel auszuwaehlen!", " ", ""});
}

// Number 10 does not select the tenth of ten sets. The prompt runs instead and key 9 selects r9.
TEST_F(RuleSetPrompt, ATenthRuleSetIsNotListed) {
    engine.ruleSetNumber = 10;
    ASSERT_TRUE(plat::memory::loadScript("10 key 9\n"));
    loadDescription(ruleSets(10), "");
    EXPECT_EQ(engine.chosenRuleId, "r9");
}

// The regel elements after the regelwerk are matched by id against the chosen set. Only r2 is
// read, so pointsMax ends at 2 and is not overwritten with 1.
TEST_F(LoaderRuleSets, RegelReadsItsContentOnlyForTheChosenRuleSet) {
    engine.ruleSetNumber = 2;
    loadDescription(ruleSets(2) + "<regel id=\"r1\"><punktemax>1</punktemax></regel>"
                                  "<regel id=\"r2\"><punktemax>2</punktemax></regel>",
                    "");
    EXPECT_EQ(engine.pointsMax, 2);
}

// With no regelwerk loaded, a regel without an id is read (pointsMax 5). The regel with id x is
// skipped, so pointsStart stays 0.
TEST_F(LoaderRuleSets, BeforeAnyRuleSetOnlyARegelWithoutIdCounts) {
    loadDescription(
        "<regel><punktemax>5</punktemax></regel><regel id=\"x\"><punktestart>9</punktestart></regel>", "");
    EXPECT_EQ(engine.pointsMax, 5);
    EXPECT_EQ(engine.pointsStart, 0);
}

// from and to become the ab and bis attributes, and an empty to leaves bis out. level is the
// current level, and applies says whether the content is read.
struct LevelCase {
    const char* from;
    const char* to;
    int32_t level;
    bool applies;
};

class LevelTable : public LoaderRuleSets, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelTable, LevelTest) {
    const LevelCase& c = GetParam();
    engine.currentLevel = c.level;
    std::string attributes = std::string(" ab=\"") + c.from + "\"";
    if (*c.to) attributes += std::string(" bis=\"") + c.to + "\"";
    loadDescription("<level" + attributes + "><punktemax>1</punktemax></level>", "");
    // pointsMax is 1 only when the level element's content was read.
    EXPECT_EQ(engine.pointsMax, c.applies ? 1 : 0);
}

// ab alone applies from that level upward with no top, so level 9 is still in. ab with bis
// includes both ends, so 2 and 3 apply but 4 does not. An empty ab, or "x" with bis 0, applies at
// level 0. ab 0 with bis 0 excludes level 1.
INSTANTIATE_TEST_SUITE_P(Levels, LevelTable,
                         ::testing::Values(LevelCase{"2", "", 1, false}, LevelCase{"2", "", 2, true},
                                           LevelCase{"2", "", 9, true}, LevelCase{"2", "3", 2, true},
                                           LevelCase{"2", "3", 3, true}, LevelCase{"2", "3", 4, false},
                                           LevelCase{"", "", 0, true}, LevelCase{"x", "0", 0, true},
                                           LevelCase{"0", "0", 1, false}));

// levelmax lowers the current level from 4 to 1 before the later level elements are judged. Only
// the level-1 content is read.
TEST_F(LoaderRuleSets, LevelmaxLowersTheLevelBeforeLaterLevels) {
    engine.currentLevel = 4;
    loadFixture("levels.xml");
    EXPECT_EQ(engine.currentLevel, 1);
    EXPECT_EQ(engine.pointsMax, 10);  // level 1 only
    EXPECT_EQ(engine.pointsStart, 0); // ab 2 no longer counts
}

// levelmax only lowers: a maximum of 5 above the current level 2 leaves it at 2.
TEST_F(LoaderRuleSets, LevelmaxNeverRaisesTheLevel) {
    engine.currentLevel = 2;
    loadDescription("<levelmax>5</levelmax>", "");
    EXPECT_EQ(engine.currentLevel, 2);
}

// Inside feld, the chosen regel r1 and the level ab 3 both apply at level 3, so max 7 sets pile
// 1's capacity. The level bis 2 is skipped, so 9 does not overwrite it.
TEST_F(LoaderRuleSets, RegelAndLevelNestInsidePilesAndRecords) {
    engine.currentLevel = 3;
    loadDescription(ruleSets(1) +
                        "<feld id=\"a\"><regel id=\"r1\"><level ab=\"3\"><max>7</max></level></regel>"
                        "<level bis=\"2\"><max>9</max></level></feld>",
                    "");
    EXPECT_EQ(engine.piles[1].capacity, 7);
}

// Wraps inner in depth regel elements without ids. Without a regelwerk these are all read.
std::string nested(int depth, const std::string& inner) {
    std::string text = inner;
    for (int i = 0; i < depth; ++i) text = "<regel>" + text + "</regel>";
    return text;
}

// A description cannot nest without end: content below 100 levels is ignored.
TEST_F(LoaderRuleSets, NestingIsBoundedAtOneHundredLevels) {
    loadDescription(nested(99, "<punktemax>7</punktemax>"), "");
    EXPECT_EQ(engine.pointsMax, 7);
    // The engine is reset so that pointsMax from the first load cannot satisfy the second check.
    resetLoaderEngine();
    // With 100 wrappers the inner punktemax is dropped. The punktestart that follows the deep
    // element is still read.
    loadDescription(nested(100, "<punktemax>7</punktemax>") + "<punktestart>3</punktestart>", "");
    EXPECT_EQ(engine.pointsMax, 0);
    EXPECT_EQ(engine.pointsStart, 3); // the loader goes on after the deep element
}

} // namespace
