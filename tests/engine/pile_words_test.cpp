// Pile rules of the shipped patiences that only show in play: how a stock takes
// its waste back, what a won game scores and which runs move, each on the
// shipped description.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moves.h"
#include "rule_test_support.h"
#include "table.h"
#include "text_convert.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;

class PileWords : public ShippedRules {};

// The empty Klondike stock takes the waste back turned over, the card dealt
// first on top again; with an empty waste there is nothing to take.
TEST_F(PileWords, KlondikeStockTakesBackAnOccupiedWasteOnly) {
    loadShipped("klondike.xml", 1);
    putCards("talon", {});
    putCards("abwurf", {"Herz 2", "Pik 7", "Karo K"});
    CardPosition stock{pileIndex("talon"), 0, {}};
    redeal(stock);
    EXPECT_EQ(pileCards(pileNamed("talon")), (Cards{"Karo K", "Pik 7", "Herz 2"}));
    EXPECT_EQ(pileNamed("abwurf").count, 0);

    putCards("talon", {});
    redeal(stock);
    EXPECT_EQ(pileNamed("talon").count, 0);
    EXPECT_EQ(pileNamed("talon").redeals, -1);
}

// A won Dreizehn scores its 52 cards and 10 more for each take-back of the
// waste left over; dealt freely there is no count of them to reward.
TEST_F(PileWords, DreizehnRewardsTheTakeBacksLeftAtAWin) {
    struct Case {
        int32_t ruleSet;
        int32_t redealsLeft;
        int32_t points;
    };
    const Case cases[] = {{1, 2, 72}, {1, 1, 62}, {1, 0, 52}, {3, 1, 62}, {2, -1, 52}};
    const char* suits[] = {"Herz", "Pik", "Karo", "Kreuz"};
    const char* values[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "B", "D", "K"};
    Cards counted;
    for (int round = 0; round < 4; ++round)
        for (int v = 0; v < 13; ++v) counted.push_back(std::string(suits[(round + v) % 4]) + " " + values[v]);
    for (const Case& c : cases) {
        loadShipped("dreizehn.xml", c.ruleSet);
        putCards("talon", {});
        putCards("ablage", counted);
        pileNamed("talon").redeals = c.redealsLeft;
        refreshTable();
        ASSERT_EQ(engine.points, 52) << c.ruleSet;
        ASSERT_TRUE(plat::memory::loadScript("500 key ENTER\n")); // the closing message
        CardPosition first{1, 0, {}};
        CardPosition none;
        EXPECT_EQ(runRules(eventGameWon, first, none, -1), -1) << c.ruleSet;
        EXPECT_EQ(engine.points, c.points) << c.ruleSet << " with " << c.redealsLeft << " left";
    }
}

// In the garden of Bienenkorb cards of one value move together, onto a card of
// that value; the emptied row takes the top card of the beehive. The fourth card
// of a value sends the four to the discard for good, and the beehive fills the
// row again.
TEST_F(PileWords, BienenkorbMovesCardsOfOneValueTogether) {
    loadShipped("bienenkorb.xml", 1);
    putCards("bienenkorb", {"Herz D", "Kreuz 2"});
    putCards("abwurf", {"Kreuz 7"});
    putCards("b1", {"Herz 7", "Pik 7"});
    putCards("b2", {"Karo 7"});
    putCards("b3", {"Herz 9", "Pik 7"}); // not a group: only its top card goes
    CardPosition pair{pileIndex("b1"), 0, {}};
    CardPosition mixed{pileIndex("b3"), 0, {}};
    EXPECT_EQ(canPickUp(pair), -1);
    EXPECT_EQ(canPickUp(mixed), 0);

    CardPosition onto{pileIndex("b2"), 1, {}};
    EXPECT_EQ(makeMove(pair, onto), -1);
    EXPECT_EQ(pileCards(pileNamed("b2")), (Cards{"Karo 7", "Herz 7", "Pik 7"}));
    EXPECT_EQ(pileCards(pileNamed("b1")), (Cards{"Kreuz 2"}));

    takeUndoSnapshot();
    CardPosition waste{pileIndex("abwurf"), 0, {}};
    CardPosition fourth{pileIndex("b2"), 3, {}};
    EXPECT_EQ(makeMove(waste, fourth), -1);
    EXPECT_EQ(runRules(eventLaid, fourth, waste, -1), -1);
    EXPECT_EQ(pileCards(pileNamed("ablage")), (Cards{"Karo 7", "Herz 7", "Pik 7", "Kreuz 7"}));
    EXPECT_EQ(pileCards(pileNamed("b2")), (Cards{"Herz D"}));
    EXPECT_EQ(pileNamed("bienenkorb").count, 0);
    EXPECT_EQ(engine.undoAvailable, 0);
}

} // namespace
