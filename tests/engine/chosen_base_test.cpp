// A base value chosen by a click: the clicked card, wherever it lies in its
// row, gives the castle's foundations the value they begin with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_loop.h"
#include "moves.h"
#include "pile_attributes.h"
#include "rule_test_support.h"
#include "table.h"

namespace {

using namespace ruletest;

class ChosenBase : public ShippedRules {
  protected:
    void SetUp() override {
        ShippedRules::SetUp();
        loadShipped("belagerte_burg.xml", 4);
        for (const char* row : {"l1", "l2", "l3", "l4", "r1", "r2", "r3", "r4"}) putCards(row, {});
        putCards("l3", {"Pik 5", "Herz 7", "Kreuz 9"});
        putCards("l1", {"Karo 7"});
        putCards("r2", {"Pik 8"});
    }
    int32_t layTop(const std::string& from, const std::string& onto, int32_t doit) {
        CardPosition source = topOf(from);
        source.card = pileNamed(from).cards[static_cast<size_t>(source.position)];
        CardPosition target{pileIndex(onto), 0, {}};
        return tryMove(source, target, doit, 1, -1, 0, 0);
    }
    std::string start(const char* foundation) {
        return getPileAttribute(pileIndex(foundation), "folgestart", "");
    }
};

TEST_F(ChosenBase, NoFoundationTakesACardBeforeTheChoice) {
    for (const char* foundation : {"g1", "g2", "g3", "g4"})
        EXPECT_EQ(layTop("l1", foundation, 0), 0) << foundation;
}

// The seven under the nine is clicked: every foundation now begins with a
// seven of any suit; the table itself does not change.
TEST_F(ChosenBase, TheClickedCardGivesEveryFoundationItsValue) {
    ASSERT_EQ(pressOn("l3", 1), -1);
    EXPECT_EQ(pileNamed("l3").count, 3);
    for (const char* foundation : {"g1", "g2", "g3", "g4"}) {
        EXPECT_EQ(start(foundation), "7") << foundation;
        EXPECT_EQ(layTop("l1", foundation, 0), -1) << foundation;
        EXPECT_EQ(layTop("r2", foundation, 0), 0) << "an eight on " << foundation;
    }
}

TEST_F(ChosenBase, TheBaseIsChosenOnceAndBackspaceTakesTheChoiceBack) {
    ASSERT_EQ(pressOn("l3", 1), -1);
    EXPECT_EQ(pressOn("r2", 0), 0) << "a second click chooses nothing";
    EXPECT_EQ(start("g2"), "7");

    undoMove();
    EXPECT_EQ(start("g1"), "");
    EXPECT_EQ(layTop("l1", "g2", 0), 0);
    ASSERT_EQ(pressOn("r2", 0), -1);
    EXPECT_EQ(start("g1"), "8");
    EXPECT_EQ(start("g3"), "8");
}

// Only a card of a row can be chosen: a click on an empty row or on a
// foundation leaves the base open.
TEST_F(ChosenBase, AnEmptyRowOrAFoundationChoosesNothing) {
    CardPosition nothing;
    CardPosition emptyRow{pileIndex("l4"), 0, {}};
    EXPECT_EQ(runRules(1, emptyRow, nothing, -1), 0);
    CardPosition foundation{pileIndex("g2"), 0, {}};
    EXPECT_EQ(runRules(1, foundation, nothing, -1), 0);
    EXPECT_EQ(start("g1"), "");
}

} // namespace
