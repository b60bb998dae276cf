// Bäckerdutzend: thirteen open rows that build down regardless of suit, take
// no card on an ace, and are played home once each lies in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moves.h"
#include "rule_test_support.h"
#include "rules.h"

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

} // namespace
