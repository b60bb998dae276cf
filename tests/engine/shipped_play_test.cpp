// The shipped patiences under the move and table operations: the deals the
// loader makes are played by their own rules (clicks, redeals, cells,
// foundations, the stock lock) as a player's hands would play them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moves.h"
#include "shipped_table_support.h"
#include "table.h"
#include "text_convert.h"
#include "text_number.h"

namespace {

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

// A talon card goes to the foundation when it fits there, else to the waste.
TEST_F(ShippedPlayTest, DoubletsTalonPlaysToTheFoundationFirst) {
    bool laid = false;
    bool wasted = false;
    for (double seed = 1; seed < 100 && !(laid && wasted); ++seed) {
        ASSERT_NO_FATAL_FAILURE(load("doublets.xml", 0, seed));
        Card drawn = top("talon").card;
        click("talon");
        bool ace = drawn.value == 14;
        EXPECT_EQ(pile("ablage").count, ace ? 1 : 0);
        EXPECT_EQ(pile("abwurf").count, ace ? 0 : 1);
        (ace ? laid : wasted) = true;
    }
    EXPECT_TRUE(laid && wasted);
}

// A cell emptied onto the foundation takes the waste's top card; with the waste
// empty it stays empty until the next talon click fills it first.
TEST_F(ShippedPlayTest, DoubletsRefillsAnEmptyCell) {
    bool fromTalon = false;
    bool fromWaste = false;
    for (double seed = 1; seed < 200 && !(fromTalon && fromWaste); ++seed) {
        ASSERT_NO_FATAL_FAILURE(load("doublets.xml", 0, seed));
        std::string ace;
        for (int i = 1; i <= 12 && ace.empty(); ++i)
            if (pile("f" + std::to_string(i)).cards[0].value == 14) ace = "f" + std::to_string(i);
        if (ace.empty()) continue;
        bool wasteFirst = !fromWaste;
        if (wasteFirst) {
            click("talon");
            if (pile("abwurf").count != 1) continue;
        }
        Card waiting = top("abwurf").card;
        int32_t talon = pile("talon").count;
        ASSERT_EQ(drop(top(ace), "ablage"), -1);
        ASSERT_EQ(pile("ablage").count, 1);
        if (wasteFirst) {
            EXPECT_EQ(pile(ace).count, 1);
            EXPECT_EQ(pile("abwurf").count, 0);
            EXPECT_EQ(encodeCardCode(pile(ace).cards[0]), encodeCardCode(waiting));
            fromWaste = true;
            continue;
        }
        EXPECT_EQ(pile(ace).count, 0);
        click("talon");
        EXPECT_EQ(pile(ace).count, 1);
        EXPECT_EQ(pile("talon").count, talon - 2);
        fromTalon = true;
    }
    EXPECT_TRUE(fromTalon && fromWaste);
}

// The talon turns no card while the turned one still fills its place: it must
// go onto a foundation or a waste pile first.
TEST_F(ShippedPlayTest, RechenpatienceTalonWaitsUntilTheTurnedCardIsPlayed) {
    ASSERT_NO_FATAL_FAILURE(load("rechenpatience.xml", 0));
    ASSERT_EQ(pile("talon").count, 48);
    click("talon");
    ASSERT_EQ(pile("karte").count, 1);
    click("talon");
    EXPECT_EQ(pile("talon").count, 47);
    EXPECT_EQ(pile("karte").count, 1);
    ASSERT_EQ(drop(top("karte"), "w1"), -1);
    click("talon");
    EXPECT_EQ(pile("talon").count, 46);
    EXPECT_EQ(pile("karte").count, 1);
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

} // namespace
