// Shipped rule sets whose records change the piles' own rules while the game is
// played: which runs a row may move and how much a foundation holds. Each test plays the moves that make a
// record fire and then shows that the table now allows or refuses what the changed rule says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "changing_rules_support.h"
#include "moves.h"
#include "rule_test_support.h"
#include "text_convert.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;

using changingrules::ChangingRules;

// Kaiser, second rule set: a row that holds no face-down card any more moves
// whole runs; a row with a hidden card at its bottom still moves its top card
// only, as every row does by the first rule set.
TEST_F(ChangingRules, KaiserRowsWithoutHiddenCardsMoveRuns) {
    for (int32_t ruleSet : {1, 2}) {
        loadShipped("kaiser.xml", ruleSet);
        for (int r = 1; r <= 10; ++r) putCards("r" + std::to_string(r), {"v Pik 2", "Karo 2"});
        putCards("r1", {"v Karo 3", "Pik 10"});
        putCards("r2", {"Herz B"});
        putCards("r3", {"v Herz 4", "Karo 7", "Pik 6"});
        putCards("r4", {"v Kreuz 2", "Pik D"});

        // The ten of r1 goes onto the jack: r1 turns its last card up.
        EXPECT_EQ(drop("r1", 1, "r2"), ruleSet == 2 ? -1 : 0) << ruleSet;
        EXPECT_EQ(pileCards(pileNamed("r1")), Cards{"Karo 3"}) << ruleSet;
        const char* opened = ruleSet == 2 ? "" : "nein";
        EXPECT_EQ(pileNamed("r1").moveRule, opened) << ruleSet;
        EXPECT_EQ(pileNamed("r2").moveRule, opened) << ruleSet;
        EXPECT_EQ(pileNamed("r3").moveRule, "nein") << ruleSet;
        EXPECT_EQ(pileNamed("r4").moveRule, "nein") << ruleSet;

        // The jack with the ten on it moves as one run onto the queen; the run
        // above a hidden card does not.
        EXPECT_EQ(canPickUp({pileIndex("r2"), 0, {}}), ruleSet == 2 ? -1 : 0) << ruleSet;
        EXPECT_EQ(allowed("r2", 0, "r4"), ruleSet == 2) << ruleSet;
        EXPECT_EQ(canPickUp({pileIndex("r3"), 1, {}}), 0) << ruleSet;
    }
}

// Kaiser, second rule set: every action looks at every row, but rows that move
// runs already are left alone, so a move between them fires no record; an
// emptied row moves runs once it holds face-up cards again.
TEST_F(ChangingRules, KaiserOpensEachRowOnce) {
    loadShipped("kaiser.xml", 2);
    for (int r = 1; r <= 10; ++r) putCards("r" + std::to_string(r), {"v Pik 2", "Karo 2"});
    putCards("r8", {"Kreuz 5", "Herz 4"});
    putCards("r9", {"Herz 6"});
    putCards("r10", {});
    CardPosition click = topOf("talon");
    CardPosition none;
    ASSERT_EQ(runRules(eventLeftButton + eventFollowUp, click, none, -1), -1);
    EXPECT_EQ(pileNamed("r8").moveRule, "");
    EXPECT_EQ(pileNamed("r9").moveRule, "");
    EXPECT_EQ(pileNamed("r10").moveRule, "nein");
    EXPECT_EQ(pileNamed("r1").moveRule, "nein");

    EXPECT_EQ(drop("r8", 0, "r9"), 0);
    EXPECT_EQ(pileCards(pileNamed("r9")), (Cards{"Herz 6", "Kreuz 5", "Herz 4"}));
    EXPECT_EQ(drop("r9", 2, "r10"), -1);
    EXPECT_EQ(pileNamed("r10").moveRule, "");
}

// Strategie: while the talon holds cards the foundations take their aces and
// nothing more; after the last card is laid out they build up to the king, and
// that last card cannot be taken back, which would leave them closed.
TEST_F(ChangingRules, StrategieBuildsOnlyOnceTheTalonIsLaidOut) {
    loadShipped("strategie.xml", 1);
    for (int r = 1; r <= 8; ++r) putCards("r" + std::to_string(r), {});
    putCards("g1", {"Herz A"});
    putCards("r1", {"Herz 2"});
    putCards("talon", {"Pik 9"});
    putCards("karte", {"Kreuz 5"});
    EXPECT_FALSE(allowed("r1", 0, "g1"));

    // The last but one card: the talon still holds one.
    EXPECT_EQ(drop("karte", 0, "r2"), 0);
    EXPECT_EQ(pileNamed("g1").capacity, 1);
    EXPECT_EQ(engine.undoAvailable, 1);
    EXPECT_FALSE(allowed("r1", 0, "g1"));

    putCards("talon", {});
    putCards("karte", {"Pik 9"});
    EXPECT_EQ(drop("karte", 0, "r3"), -1);
    EXPECT_EQ(engine.undoAvailable, 0);
    for (const char* foundation : {"g1", "g2", "g3", "g4"})
        EXPECT_EQ(pileNamed(foundation).capacity, 13) << foundation;
    EXPECT_EQ(drop("r1", 0, "g1"), 0);
    EXPECT_EQ(pileCards(pileNamed("g1")), (Cards{"Herz A", "Herz 2"}));
}

} // namespace
