// Shipped patiences whose locks and outlines depend on the state of the table
// or are switched by their rules during play, tried through the engine's own
// clicks, moves and undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_loop.h"
#include "moves.h"
#include "rule_test_support.h"
#include "table.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;

class SwitchedLocks : public ShippedPlay {
  protected:
    std::string outline(const std::string& id) { return getPileAttribute(pileIndex(id), "rand", ""); }
    // The walk that starts a game, new or resumed.
    void begin() {
        CardPosition first{1, 0, engine.piles[1].cards[0]};
        CardPosition none;
        runRules(64, first, none, -1);
    }
};

// Miss Milligan's waiting place shows no outline while it is closed; the
// opening shows it for good, also after a later move is taken back.
TEST_F(SwitchedLocks, MissMilliganShowsTheWaitingPlaceOnceItOpens) {
    loadShipped("miss_milligan.xml", 1);
    EXPECT_EQ(outline("warten"), "nein");
    putCards("talon", {"Herz 2", "Herz 3", "Herz 4", "Herz 5", "Herz 6", "Kreuz 10", "Pik 8", "Karo 9"});
    putCards("r1", {});
    putCards("r3", {});
    click("r1");
    EXPECT_EQ(outline("warten"), "nein") << "a move while the stock lasts";
    EXPECT_EQ(engine.undoAvailable, 0) << "the click moved nothing";

    click("talon");
    EXPECT_EQ(outline("warten"), "1");
    EXPECT_EQ(engine.undoAvailable, 0) << "the opening is not taken back";
    EXPECT_EQ(drag("r1", "r3"), -1);
    EXPECT_EQ(engine.undoAvailable, 1) << "the outline is shown once, not after every move";
    undoMove();
    EXPECT_EQ(pileCards(pileNamed("r1")), (Cards{"Karo 9"}));
    EXPECT_EQ(outline("warten"), "1");
}

// Zigeuner's variant deals only when no row is empty or all are; the usual
// rules deal at any time.
TEST_F(SwitchedLocks, ZigeunerVariantDealsOnlyWithoutGaps) {
    struct Case {
        int32_t ruleSet;
        int emptyRows;
        bool deals;
    };
    for (Case c :
         {Case{1, 3, true}, Case{2, 0, true}, Case{2, 1, false}, Case{2, 7, false}, Case{2, 8, true}}) {
        loadShipped("zigeuner.xml", c.ruleSet);
        begin();
        for (int r = 1; r <= c.emptyRows; ++r) putCards("r" + std::to_string(r), {});
        int32_t stock = pileNamed("talon").count;
        click("talon");
        int32_t dealt = stock - pileNamed("talon").count;
        EXPECT_EQ(dealt, c.deals ? 8 : 0) << "rule set " << c.ruleSet << ", " << c.emptyRows << " empty rows";
        if (c.deals) {
            EXPECT_EQ(pileNamed("r1").count, c.emptyRows > 0 ? 1 : 4);
        }
    }
}

// Blumengarten's variant opens the second and the fourth foundation only once
// the one to its left is complete; the usual rules open them all at once.
TEST_F(SwitchedLocks, BlumengartenVariantOpensFoundationsInPairs) {
    const Cards hearts = {"Herz A", "Herz 2", "Herz 3", "Herz 4",  "Herz 5", "Herz 6",
                          "Herz 7", "Herz 8", "Herz 9", "Herz 10", "Herz B", "Herz D"};
    for (int32_t ruleSet : {1, 2}) {
        loadShipped("blumengarten.xml", ruleSet);
        begin();
        putCards("g1", hearts);
        putCards("b1", {"Pik A"});
        putCards("b2", {"Herz K"});
        putCards("b3", {"Kreuz A"});
        EXPECT_EQ(drag("b1", "g2"), ruleSet == 1 ? -1 : 0) << "rule set " << ruleSet;
    }
    EXPECT_EQ(drag("b1", "g4"), 0) << "the third foundation is still empty";
    EXPECT_EQ(drag("b3", "g3"), -1);
    EXPECT_EQ(drag("b2", "g1"), -1);
    EXPECT_EQ(drag("b1", "g2"), -1);
    EXPECT_EQ(pileCards(pileNamed("g2")), (Cards{"Pik A"}));
}

// In Zigeuner's third rule set only the deal fills an empty row while the
// stock lasts; once it is gone, the rows and foundations fill gaps again.
TEST_F(SwitchedLocks, ZigeunerVariantFillsGapsFromTheStockWhileItLasts) {
    for (int32_t ruleSet : {1, 2, 3}) {
        loadShipped("zigeuner.xml", ruleSet);
        begin();
        putCards("r1", {});
        putCards("r4", {});
        putCards("r2", {"Kreuz 5"});
        putCards("g1", {"Herz A"});
        EXPECT_EQ(drag("r2", "r1"), ruleSet < 3 ? -1 : 0) << "rule set " << ruleSet;
        EXPECT_EQ(drag("g1", "r4"), ruleSet < 3 ? -1 : 0) << "rule set " << ruleSet;
    }
    putCards("r3", {"Herz 6"});
    EXPECT_EQ(drag("r2", "r3"), -1) << "onto a card as ever";
    putCards("talon", {"Pik 2", "Pik 3", "Pik 4", "Pik 5", "Pik 6", "Pik 7", "Pik 8", "Pik 9"});
    click("talon");
    EXPECT_EQ(pileCards(pileNamed("r1")), (Cards{"Pik 9"}));
    EXPECT_EQ(engine.undoAvailable, 0) << "the last deal is not taken back";
    putCards("r1", {});
    EXPECT_EQ(drag("r3", "r1"), -1);
    EXPECT_EQ(engine.undoAvailable, 1) << "the gaps are opened once, not after every move";
    EXPECT_EQ(drag("g1", "r4"), 0) << "the Herz A fits no Pik 7";
    putCards("r4", {});
    EXPECT_EQ(drag("g1", "r4"), -1);
}

// A game of the third rule set resumed after the last deal starts with its
// gaps open.
TEST_F(SwitchedLocks, ZigeunerVariantResumedWithoutStockKeepsGapsOpen) {
    loadShipped("zigeuner.xml", 3);
    putCards("talon", {});
    putCards("r1", {});
    putCards("r2", {"Kreuz 5"});
    begin();
    EXPECT_EQ(drag("r2", "r1"), -1);
}

} // namespace
