// The instructions board of every shipped patience and rule set on the
// smallest cards (40 pixels wide): the text ends with at least one line to
// spare above the window's bottom edge, and no word is cut across two lines.
// And every rule set has points that win, so that the score and the
// manager's chart have a scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "shipped_board_support.h"

namespace {

class LibraryBoard : public ::testing::TestWithParam<ShippedRuleSet> {};

TEST_P(LibraryBoard, EveryRuleSetHasPointsThatWin) {
    ASSERT_NO_FATAL_FAILURE(loadShippedRuleSet(GetParam()));
    EXPECT_GT(engine.pointsMax, 0) << GetParam().name << " rule set " << GetParam().ruleSet;
}

// The board is drawn on a page twice the window's height, so that text run
// past the bottom shows too; the lowest drawn row must leave a line of the
// board's text (one unit) free above the window's bottom edge.
TEST_P(LibraryBoard, InstructionsEndALineAboveTheBottomAtFortyPixelCards) {
    const ShippedRuleSet& game = GetParam();
    ASSERT_NO_FATAL_FAILURE(loadShippedRuleSet(game));
    ASSERT_FALSE(engine.instructionsText.empty());
    DrawnBoard board = drawnBoard(10);
    // Whatever colour the board writes in, it is not the table colour it is cleared to.
    const int32_t lowest = lowestRowNotIn(board.page, plat::imagePixel(board.page, 1, 1));
    const int32_t height = board.windowHeight;
    EXPECT_GT(lowest, height / 2) << "no instructions drawn";
    EXPECT_LT(lowest, height - engine.unit)
        << game.name << " rule set " << game.ruleSet << ": the instructions end " << height - 1 - lowest
        << " pixels above the window's bottom";
}

// The board breaks its lines at blanks; a word longer than a line would be cut
// in two. Every word of the remark and of the instructions fits a line of its
// own: the remark's lines hold W * 0.625 - 3 characters (rounded), those of
// the instructions a table's width in characters (W * 1.25 at 40-pixel cards),
// and a line ends before the blank that breaks it.
TEST_P(LibraryBoard, NoWordIsCutAcrossTwoLines) {
    const ShippedRuleSet& game = GetParam();
    ASSERT_NO_FATAL_FAILURE(loadShippedRuleSet(game));
    const int32_t W = engine.tableColumns;
    const struct {
        const char* what;
        std::string text;
        int32_t width;
    } texts[] = {
        {"remark", engine.remarkText, static_cast<int32_t>(std::nearbyint(W * 0.625 - 3))},
        {"instructions", engine.instructionsText, static_cast<int32_t>(std::nearbyint(10 * W * 0.125))}};
    for (const auto& t : texts) {
        std::string words = t.text;
        for (size_t mark; (mark = words.find("\\n")) != std::string::npos;) words.replace(mark, 2, " ");
        size_t start = 0;
        while (start < words.size()) {
            size_t end = std::min(words.find(' ', start), words.size());
            EXPECT_LT(static_cast<int32_t>(end - start), t.width)
                << game.name << " " << t.what << ": \"" << words.substr(start, end - start) << "\"";
            start = end + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, LibraryBoard, ::testing::ValuesIn(shippedRuleSets()), shippedCaseName);

} // namespace
