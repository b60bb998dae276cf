// Shipped patiences whose locks, push locks, stops and auto targets are
// switched by their rules during play: the moves a player tries, made through
// the engine's own move checks and followed by the walk that comes after them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_loop.h"
#include "moves.h"
#include "rule_test_support.h"
#include "table.h"
#include "text_convert.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;

class LocksInPlay : public ShippedPlay {};

// The last eight cards of Miss Milligan's stock, the next one dealt last: the
// deal gives r1 the Karo 9, r2 the Pik 8 and r3 the Kreuz 10.
const Cards lastDeal = {"Herz 2", "Herz 3", "Herz 4", "Herz 5", "Herz 6", "Kreuz 10", "Pik 8", "Karo 9"};

// Miss Milligan's waiting place opens with the last deal and holds one card
// or run at a time until it goes back.
TEST_F(LocksInPlay, MissMilliganWaitingPlaceOpensWhenTheStockIsGone) {
    loadShipped("miss_milligan.xml", 1);
    putCards("talon", lastDeal);
    putCards("r1", {"Kreuz 3"});
    putCards("r2", {});
    putCards("r3", {});
    EXPECT_EQ(drag("r1", "warten"), 0) << "closed while the stock lasts";

    click("talon");
    ASSERT_EQ(pileNamed("talon").count, 0);
    EXPECT_EQ(drag("r1", "warten"), -1);
    EXPECT_EQ(drag("r2", "warten"), 0) << "a second card waits only when the first has gone";
    EXPECT_EQ(drag("warten", "r3"), -1);
    EXPECT_EQ(pileCards(pileNamed("r3")), (Cards{"Kreuz 10", "Karo 9"}));
    EXPECT_EQ(drag("r2", "warten"), -1);
}

TEST_F(LocksInPlay, MissMilliganWaitingPlaceTakesAWholeRunBack) {
    loadShipped("miss_milligan.xml", 1);
    putCards("talon", {});
    putCards("r1", {"Pik 7", "Herz 6", "Pik 5"});
    putCards("r2", {"Karo 8"});
    CardPosition cell{pileIndex("talon"), 0, {}};
    runRules(24, cell, cell, -1);
    EXPECT_EQ(drag("r1", "warten", 1), -1);
    EXPECT_EQ(pileCards(pileNamed("warten")), (Cards{"Herz 6", "Pik 5"}));
    EXPECT_EQ(drag("r1", "r2"), -1);
    EXPECT_EQ(drag("warten", "r2", 0), -1);
    EXPECT_EQ(pileCards(pileNamed("r2")), (Cards{"Karo 8", "Pik 7", "Herz 6", "Pik 5"}));
}

// The rule that opens the waiting place fires once: the moves after it keep
// their own undo step.
TEST_F(LocksInPlay, MissMilliganMovesAfterTheOpeningCanBeTakenBack) {
    loadShipped("miss_milligan.xml", 1);
    putCards("talon", lastDeal);
    putCards("r1", {});
    putCards("r3", {});
    click("talon");
    EXPECT_EQ(drag("r1", "r3"), -1);
    EXPECT_EQ(engine.undoAvailable, 1);
    undoMove();
    EXPECT_EQ(pileCards(pileNamed("r1")), (Cards{"Karo 9"}));
    EXPECT_EQ(pileCards(pileNamed("r3")), (Cards{"Kreuz 10"}));
    EXPECT_EQ(drag("r1", "warten"), -1) << "the waiting place stays open after an undo";
}

} // namespace
