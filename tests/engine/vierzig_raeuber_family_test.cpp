// The Vierzig Räuber family (Kaiser, Indianer): rows that build down one card
// at a time, Kaiser's rows with hidden cards that move whole runs once they
// hold none any more, and Indianer's rows that take any suit but their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moves.h"
#include "rule_test_support.h"
#include "rules.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;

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

// A row of Indianer takes the next lower card of any other suit, one at a time,
// and nothing on an ace; an empty row takes any card.
TEST_F(ShippedRules, IndianerBuildsDownInAnySuitButItsOwn) {
    struct Case {
        Cards from, onto;
        int32_t fromSlot;
        bool laid;
    };
    const Case cases[] = {
        {{"Pik 5"}, {"Herz 6"}, 0, true},
        {{"Karo 5"}, {"Herz 6"}, 0, true},
        {{"Herz 5"}, {"Herz 6"}, 0, false},          // its own suit
        {{"Pik 4"}, {"Herz 6"}, 0, false},           // not the next lower
        {{"Pik 7"}, {"Herz 6"}, 0, false},           // higher
        {{"Pik A"}, {"Herz 2"}, 0, true},            // the ace is the lowest card
        {{"Pik K"}, {"Herz A"}, 0, false},           // nothing on an ace
        {{"Pik K"}, {}, 0, true},                    // an empty row takes any card
        {{"Karo 6", "Pik 5"}, {"Herz 6"}, 1, true},  // the top card alone
        {{"Pik 5", "Karo 4"}, {"Herz 6"}, 0, false}, // never two cards
    };
    for (const Case& c : cases) {
        loadShipped("indianer.xml");
        putCards("r1", c.from);
        putCards("r2", c.onto);
        CardPosition from{pileIndex("r1"), c.fromSlot, {}};
        CardPosition onto{pileIndex("r2"), static_cast<int32_t>(c.onto.size()), {}};
        std::string what = c.from.back() + " on " + (c.onto.empty() ? "nothing" : c.onto.back());
        makeMove(from, onto);
        Cards expected = c.onto;
        if (c.laid) expected.insert(expected.end(), c.from.begin() + c.fromSlot, c.from.end());
        EXPECT_EQ(pileCards(pileNamed("r2")), expected) << what;
        EXPECT_EQ(pileNamed("r1").count, c.laid ? c.fromSlot : static_cast<int32_t>(c.from.size())) << what;
    }
    // The waste lays on a row by the same rule.
    loadShipped("indianer.xml");
    putCards("abwurf", {"Kreuz 9"});
    putCards("r2", {"Kreuz 10"});
    CardPosition from = topOf("abwurf");
    CardPosition onto{pileIndex("r2"), 1, {}};
    makeMove(from, onto);
    EXPECT_EQ(pileCards(pileNamed("r2")), Cards{"Kreuz 10"});
}

} // namespace
