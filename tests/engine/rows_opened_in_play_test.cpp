// Shipped rule sets that open a row once the table allows it: the records
// watch the rows after every action and change a row's own rules when its
// last face-down card has turned up. Each test plays the move that turns that
// card up and then tries what the changed rule allows or still refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moves.h"
#include "rule_test_support.h"
#include "text_convert.h"

namespace {

using namespace ruletest;

class RowsOpenedInPlay : public ShippedRules {
  protected:
    // The move of the top card of one pile onto another, made when the
    // engine allows it, and the walk that follows a laid card; gives that
    // walk's result (0 when no record fired).
    int32_t play(const std::string& from, const std::string& onto) {
        CardPosition source = topOf(from);
        CardPosition target = topOf(onto);
        if (target.position < 0) target.position = 0;
        EXPECT_EQ(tryMove(source, target, -1, 1, -1, 0, 0), -1) << from << " onto " << onto;
        return runRules(24, target, source, -1);
    }

    bool allowed(const std::string& from, const std::string& onto) {
        CardPosition source = topOf(from);
        CardPosition target = topOf(onto);
        if (target.position < 0) target.position = 0;
        return tryMove(source, target, 0, 1, -1, 0, 0) == -1;
    }

    void hideEveryRow() {
        for (int r = 1; r <= 7; ++r) putCards("r" + std::to_string(r), {"v Pik 2", "Karo 2"});
    }
};

// Yukon, second rule set: once a row's last face-down card turns up, the row
// builds down in any suit; a row above a hidden card still wants the other
// colour, as every row does by the first rule set.
TEST_F(RowsOpenedInPlay, YukonRowsWithoutHiddenCardsTakeAnySuit) {
    for (int32_t ruleSet : {1, 2}) {
        loadShipped("yukon.xml", ruleSet);
        hideEveryRow();
        putCards("r3", {"v Kreuz 2", "Herz 5"});
        putCards("r4", {"v Herz 10", "Pik 6"});
        putCards("r5", {"v Karo 3", "Kreuz 8"});
        putCards("g1", {"Pik A"});
        putCards("g2", {"Kreuz 7"});

        // The five goes onto the six and turns the two of r3 up.
        EXPECT_EQ(play("r3", "r4"), ruleSet == 2 ? -1 : 0) << ruleSet;
        EXPECT_EQ(pileNamed("r3").suitRule, ruleSet == 2 ? "frei" : "wechsel") << ruleSet;
        EXPECT_EQ(pileNamed("r4").suitRule, "wechsel") << ruleSet;

        // A black ace on the black two: only the opened row takes it.
        EXPECT_EQ(allowed("g1", "r3"), ruleSet == 2) << ruleSet;
        // A black seven on the black eight of a row above a hidden card: never.
        EXPECT_FALSE(allowed("g2", "r5")) << ruleSet;
        // The other colour still fits everywhere.
        putCards("g2", {"Karo 7"});
        EXPECT_TRUE(allowed("g2", "r5")) << ruleSet;
    }
}

// Yukon, second rule set: the first row holds one face-up card from the deal,
// so it is open from the start; each other row is opened once, and a move
// between open rows fires no record.
TEST_F(RowsOpenedInPlay, YukonOpensEachRowOnce) {
    loadShipped("yukon.xml", 2);
    EXPECT_EQ(pileNamed("r1").suitRule, "frei");
    for (int r = 2; r <= 7; ++r) EXPECT_EQ(pileNamed("r" + std::to_string(r)).suitRule, "wechsel") << r;

    hideEveryRow();
    putCards("r1", {"Herz 6"});
    putCards("r2", {"v Pik 9", "Karo 5"});
    EXPECT_EQ(play("r2", "r1"), -1) << "the red five on the red six, and r2 opens";
    EXPECT_EQ(pileNamed("r2").suitRule, "frei");
    putCards("r2", {"Pik 9", "Herz 4"});
    EXPECT_EQ(play("r2", "r1"), 0) << "both rows are open already";
    EXPECT_EQ(pileCards(pileNamed("r1")), (std::vector<std::string>{"Herz 6", "Karo 5", "Herz 4"}));
}

} // namespace
