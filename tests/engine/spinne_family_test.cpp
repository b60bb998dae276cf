// The Spinne family (Spinne, Olymp): a stock that deals a card onto every
// row, rows that build down in one suit and move a run that does so as a
// whole, and a whole suit that leaves the rows for a foundation at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_loop.h"
#include "moves.h"
#include "rule_test_support.h"
#include "shipped_table_support.h"
#include "table.h"
#include "text_convert.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;
using shippedtable::ShippedPlayTest;

TEST_F(ShippedPlayTest, SpiderDealsARowOfTenUnlessARowIsEmpty) {
    ASSERT_NO_FATAL_FAILURE(load("spinne.xml", 1));
    ASSERT_EQ(pile("talon").count, 50);
    click("talon");
    EXPECT_EQ(pile("talon").count, 40);
    for (int row = 1; row <= 10; ++row) {
        const Pile& p = pile("r" + std::to_string(row));
        EXPECT_EQ(p.count, row <= 4 ? 7 : 6) << row;
        EXPECT_NE(p.cards[p.count - 1].state, faceDown) << row;
    }
    pile("r5").count = 0; // a row cleared by play
    click("talon");
    EXPECT_EQ(pile("talon").count, 40);
}

// The rows build down by two in one suit, and a run that does so moves as a
// whole; a row emptied by a move is filled from the talon.
TEST_F(ShippedPlayTest, OlympRowsBuildDownByTwos) {
    ASSERT_NO_FATAL_FAILURE(load("olymp.xml", 0));
    auto lay = [&](const std::string& id, std::vector<std::string> specs) {
        Pile& p = pile(id);
        p.count = 0;
        for (const std::string& spec : specs) p.cards[p.count++] = parseCardSpec(spec);
    };
    lay("r1", {"Herz B"});
    lay("r2", {"Herz 8"});
    lay("r3", {"Herz 10"});
    lay("r4", {"Pik 9"});
    lay("r5", {"Kreuz K", "Herz 9", "Herz 7"});
    refreshTable();

    EXPECT_EQ(drop(top("r2"), "r1"), 0); // one below
    EXPECT_EQ(drop(top("r4"), "r1"), 0); // two below, another suit
    EXPECT_EQ(drop(top("r3"), "r1"), 0); // one below
    CardPosition run{pileNamed("r5"), 1, pile("r5").cards[1]};
    ASSERT_EQ(drop(run, "r1"), -1);
    ASSERT_EQ(pile("r1").count, 3);
    EXPECT_EQ(encodeCardCode(pile("r1").cards[2]), encodeCardCode(parseCardSpec("Herz 7")));

    int32_t talon = pile("talon").count;
    ASSERT_EQ(drop(top("r2"), "r3"), -1);
    EXPECT_EQ(pile("r2").count, 1);
    EXPECT_EQ(pile("talon").count, talon - 1);
}

// A whole suit laid on a foundation of the spider shows its king, and the move
// is undone in one step.
TEST_F(ShippedRules, SpinneTurnsAWholeSuitOnItsFoundation) {
    loadShipped("spinne.xml", 1);
    Cards suit;
    for (const char* value : {"K", "D", "B", "10", "9", "8", "7", "6", "5", "4", "3", "2", "A"})
        suit.push_back(std::string("Pik ") + value);
    Cards row = suit;
    row.insert(row.begin(), "Herz 4");
    putCards("r1", row);
    putCards("g1", {});
    CardPosition from{pileIndex("r1"), 1, {}};
    CardPosition onto{pileIndex("g1"), 0, {}};
    EXPECT_EQ(makeMove(from, onto), -1);
    Cards shown(suit.rbegin(), suit.rend());
    EXPECT_EQ(pileCards(pileNamed("g1")), shown);
    EXPECT_EQ(pileNamed("r1").count, 1);
    undoMove();
    EXPECT_EQ(pileNamed("g1").count, 0);
    EXPECT_EQ(pileNamed("r1").count, 14);
}

} // namespace
