// Shipped patiences whose rule records compare cards or test runs (Bäckerdutzend,
// Indianer): each test sets up a small table on the shipped description and
// shows what its rule does there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moves.h"
#include "rule_test_support.h"
#include "table.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;

// After a move, Bäckerdutzend plays every card home once each row lies in
// descending order; a row out of order, or a card on an ace (which a row no
// longer takes), leaves the table as it is.
TEST_F(ShippedRules, BaeckerdutzendFinishesOnceEveryRowIsOrdered) {
    struct Case {
        const char* what;
        Cards r3, g2;
        bool finished;
    };
    // Every card of the spades and hearts up to the four is on the table.
    const Case cases[] = {
        {"ordered", {"Pik 2"}, {"Pik A"}, true},
        {"empty row", {}, {"Pik A", "Pik 2"}, true},
        {"out of order", {"Pik 2", "Karo 5"}, {"Pik A"}, false},
        {"a king on an ace", {"Pik 2", "Karo A", "Karo K"}, {"Pik A"}, false},
    };
    for (const Case& c : cases) {
        loadShipped("baeckerdutzend.xml");
        for (int r = 1; r <= 13; ++r) putCards("r" + std::to_string(r), {});
        putCards("r1", {"Pik 4", "Herz 3"});
        putCards("r2", {"Herz 4", "Pik 3", "Herz 2"});
        putCards("r3", c.r3);
        putCards("g1", {"Herz A"});
        putCards("g2", c.g2);
        putCards("g3", {});
        putCards("g4", {});
        CardPosition target = topOf("g1");
        CardPosition source = topOf("r1");
        EXPECT_EQ(runRules(eventLaid, target, source, -1), c.finished ? -1 : 0) << c.what;
        if (c.finished) {
            EXPECT_EQ(pileCards(pileNamed("g1")), (Cards{"Herz A", "Herz 2", "Herz 3", "Herz 4"})) << c.what;
            EXPECT_EQ(pileCards(pileNamed("g2")), (Cards{"Pik A", "Pik 2", "Pik 3", "Pik 4"})) << c.what;
            for (const char* row : {"r1", "r2", "r3"})
                EXPECT_EQ(pileNamed(row).count, 0) << c.what << " " << row;
        } else {
            EXPECT_EQ(pileNamed("g1").count, 1) << c.what;
        }
    }
    // A row takes no king on its ace.
    loadShipped("baeckerdutzend.xml");
    putCards("r1", {"Karo K"});
    putCards("r2", {"Pik 5", "Herz A"});
    CardPosition king = topOf("r1");
    CardPosition ace{pileIndex("r2"), 2, {}};
    EXPECT_EQ(checkMove(king, ace), 0);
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
