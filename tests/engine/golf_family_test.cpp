// The Golf family (Golf, Drei Gipfel): a free card goes onto the waste when it
// is one above or below its top, by a drag or a click, and stays there for
// good; the score counts the cards that have left the rows, and a game with
// no card to play and an empty stock is lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_loop.h"
#include "moves.h"
#include "play_support.h"
#include "rule_test_support.h"
#include "shipped_table_support.h"
#include "table.h"

namespace {

using Cards = std::vector<std::string>;
using ruletest::pileIndex;
using ruletest::putCards;
using ruletest::ShippedRules;
using ruletest::topOf;
using shippedtable::ShippedPlayTest;

class ClickedPeaksTest : public InStageFolder {};

TEST_F(ClickedPeaksTest, BackspaceDoesNotTakeBackAPeakCardOnTheDiscard) {
    ASSERT_NO_FATAL_FAILURE(startShippedTable("drei_gipfel", 0, 334816367));
    ASSERT_EQ(cardsOf("p4_3"), (std::vector<std::string>{"Herz A"}));
    CardPosition position{pileNamed("p4_3"), 0, engine.piles[pileNamed("p4_3")].cards[0]};
    CardPosition none;
    clickMove(position, none, -1);
    refreshTable();
    ASSERT_EQ(cardsOf("abwurf").back(), "Herz A");
    ASSERT_EQ(engine.points, 1);
    undoMove(); // what Backspace does
    refreshTable();
    EXPECT_EQ(cardsOf("abwurf").back(), "Herz A");
    EXPECT_TRUE(cardsOf("p4_3").empty());
    EXPECT_EQ(engine.points, 1);
}

TEST_F(ShippedPlayTest, GolfScoresTheCardsLeftInTheRows) {
    ASSERT_NO_FATAL_FAILURE(load("golf.xml", 0));
    EXPECT_EQ(engine.points, 0);
    click("talon");
    EXPECT_EQ(pile("abwurf").count, 2);
    EXPECT_EQ(canPickUp(top("abwurf")), 0); // the waste is gesperrt
    for (double seed = 1; seed < 200; ++seed) {
        ASSERT_NO_FATAL_FAILURE(load("golf.xml", 0, seed));
        for (int row = 1; row <= 7; ++row) {
            if (drop(top("r" + std::to_string(row)), "abwurf") != -1) continue;
            EXPECT_EQ(engine.points, 1);
            return;
        }
    }
    FAIL() << "no deal with a card for the waste";
}

// A click on a free peak card lays it on the waste when it is one above or
// below the waste's top; the score counts the places the peaks have left.
TEST_F(ShippedPlayTest, DreiGipfelPlaysAFreeCardByClick) {
    ASSERT_NO_FATAL_FAILURE(load("drei_gipfel.xml", 0));
    EXPECT_EQ(engine.points, 0);
    pile("abwurf").cards[0] = parseCardSpec("Herz 7");
    pile("p4_0").cards[0] = parseCardSpec("Pik 8");
    pile("p4_1").cards[0] = parseCardSpec("Kreuz 10");
    pile("p3_0").cards[0] = parseCardSpec("Karo 9");
    refreshTable();

    click("p4_1"); // a 10 does not go on a 7
    EXPECT_EQ(pile("p4_1").count, 1);
    EXPECT_EQ(pile("abwurf").count, 1);
    click("p4_0");
    EXPECT_EQ(pile("p4_0").count, 0);
    ASSERT_EQ(pile("abwurf").count, 2);
    EXPECT_EQ(encodeCardCode(top("abwurf").card), encodeCardCode(parseCardSpec("Pik 8")));
    EXPECT_EQ(engine.points, 1);

    click("p3_0"); // the 9 fits, but the 10 still covers it
    EXPECT_EQ(pile("p3_0").count, 1);
    pile("p4_1").count = 0;
    refreshTable();
    click("p3_0");
    EXPECT_EQ(pile("p3_0").count, 0);
    EXPECT_EQ(pile("abwurf").count, 3);
    EXPECT_EQ(engine.points, 3);
}

// After every move Golf looks for a way on: the stock, or a front card one off
// the discard's top. Without one, the rule that ends the game as lost holds
// (a test walk: it would end the program).
TEST_F(ShippedRules, GolfIsLostWhenNoCardFitsAndTheStockIsEmpty) {
    struct Case {
        Cards stock, discard, row;
        int32_t walk; // -2: a record without statements stopped the walk; -1: the loss
    };
    const Case cases[] = {
        {{"Pik 9"}, {"Herz 5"}, {"Kreuz B"}, -2}, // the stock still gives
        {{}, {"Herz 5"}, {"Kreuz 6"}, -2},        // one higher
        {{}, {"Herz K"}, {"Kreuz A"}, -2},        // the ace lies next to the king
        {{}, {"Herz 2"}, {"Kreuz A"}, -2},        // and next to the two
        {{}, {"Herz 5"}, {"Kreuz 5"}, -1},        // nothing fits
        {{}, {"Herz 5"}, {}, 0},                  // all rows cleared: won, nothing to check
    };
    for (const Case& c : cases) {
        loadShipped("golf.xml");
        for (const char* row : {"r1", "r2", "r3", "r4", "r5", "r6", "r7"}) putCards(row, {});
        putCards("talon", c.stock);
        putCards("abwurf", c.discard);
        putCards("r4", c.row);
        CardPosition target = topOf("abwurf");
        CardPosition source{pileIndex("r4"), 0, {}};
        EXPECT_EQ(runRules(eventLaid, target, source, 0), c.walk)
            << c.discard[0] << (c.row.empty() ? "" : " " + c.row[0]);
    }
}

} // namespace
