// Canfield: its rows refill from the reserve; once the reserve is used up,
// the waste refills them instead, and that hand-over is made once.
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

// Canfield hands its rows' refills from the used-up reserve to the waste once:
// a later move that refills nothing is undone by Backspace as any move is.
TEST_F(StartsInPlay, CanfieldHandsTheRefillsToTheWasteOnce) {
    loadShipped("canfield.xml", 1);
    putCards("reserve", {"Karo 9"});
    putCards("abwurf", {"Kreuz 2", "Karo K"});
    putCards("t1", {"Pik 5"});
    putCards("t2", {"Kreuz 10", "Herz 4"});
    putCards("t3", {"Herz 6"});
    putCards("t4", {"Kreuz B"});

    ASSERT_TRUE(drop("t1", "t3"));
    EXPECT_EQ(pileCards(pileNamed("t1")), Cards{"Karo 9"});
    for (const char* row : {"t1", "t2", "t3", "t4"})
        EXPECT_EQ(getPileAttribute(pileIndex(row), "fuellen", ""), "abwurf") << row;

    ASSERT_TRUE(drop("t2", "t3"));
    EXPECT_EQ(pileCards(pileNamed("t3")), (Cards{"Herz 6", "Pik 5", "Herz 4"}));
    undoMove();
    EXPECT_EQ(pileCards(pileNamed("t2")), (Cards{"Kreuz 10", "Herz 4"}));
    EXPECT_EQ(pileCards(pileNamed("t3")), (Cards{"Herz 6", "Pik 5"}));
}

// Canfield's rows refill from the reserve; once the reserve is used up, the
// waste fills an emptied row instead.
TEST_F(ShippedRules, CanfieldRowsRefillFromTheWasteOnceTheReserveIsGone) {
    loadShipped("canfield.xml", 1);
    putCards("reserve", {"Karo 9"});
    putCards("abwurf", {"Kreuz 2", "Karo K"});
    putCards("t1", {"Pik 5"});
    putCards("t2", {"Karo 4"});
    putCards("t3", {"Herz 6"});
    putCards("t4", {"Kreuz B"});

    CardPosition five = topOf("t1");
    CardPosition onSix = topOf("t3");
    ASSERT_EQ(makeMove(five, onSix), -1);
    EXPECT_EQ(pileCards(pileNamed("t1")), Cards{"Karo 9"});
    EXPECT_EQ(pileNamed("reserve").count, 0);
    EXPECT_EQ(getPileAttribute(pileIndex("t2"), "fuellen", ""), "reserve");
    CardPosition laid = topOf("t3");
    runRules(eventLaid, laid, five, -1);
    for (const char* row : {"t1", "t2", "t3", "t4"})
        EXPECT_EQ(getPileAttribute(pileIndex(row), "fuellen", ""), "abwurf") << row;

    CardPosition four = topOf("t2");
    CardPosition onFive = topOf("t3");
    ASSERT_EQ(makeMove(four, onFive), -1);
    EXPECT_EQ(pileCards(pileNamed("t2")), Cards{"Karo K"});
    EXPECT_EQ(pileCards(pileNamed("abwurf")), Cards{"Kreuz 2"});
}

} // namespace
