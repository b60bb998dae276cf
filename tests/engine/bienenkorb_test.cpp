// Bienenkorb and its variant: groups of the garden that join only onto a
// group as large or larger, whether dragged or gathered by the right button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moves.h"
#include "rule_test_support.h"
#include "table.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;

// Bienenkorb's variant: a group of the garden never moves onto a smaller one,
// whether dragged or sent; onto a larger or equal one, or into an empty row, it
// may. The first rule set has no such limit.
TEST_F(ShippedRules, BienenkorbVariantMovesNoGroupOntoASmallerOne) {
    struct Case {
        int32_t ruleSet;
        Cards from, onto;
        bool moves;
    };
    const Case cases[] = {
        {2, {"Herz 7", "Pik 7"}, {"Karo 7"}, false}, {2, {"Karo 7"}, {"Herz 7", "Pik 7"}, true},
        {2, {"Herz 7"}, {"Karo 7"}, true},           {2, {"Herz 7", "Pik 7"}, {}, true},
        {1, {"Herz 7", "Pik 7"}, {"Karo 7"}, true},
    };
    for (const Case& c : cases) {
        loadShipped("bienenkorb.xml", c.ruleSet);
        putCards("b1", c.from);
        putCards("b2", c.onto);
        const std::string what = "rule set " + std::to_string(c.ruleSet) + ", " +
                                 std::to_string(c.from.size()) + " onto " + std::to_string(c.onto.size());
        CardPosition from{pileIndex("b1"), 0, {}};
        CardPosition onto = topOf("b2");
        if (onto.position < 0) onto.position = 0;
        EXPECT_EQ(makeMove(from, onto) == -1, c.moves) << what;
        EXPECT_EQ(pileNamed("b2").count, static_cast<int32_t>(c.onto.size() + (c.moves ? c.from.size() : 0)))
            << what;
    }
}

// The right button on a group of the variant brings the equal and smaller
// groups of its value to it, never a larger one; four together go to the
// discard at once. (The beehive and the waste are empty, so that no row is filled again.)
TEST_F(ShippedRules, BienenkorbVariantRightButtonGathersTheSmallerGroups) {
    auto clearTable = [] {
        for (const char* id : {"bienenkorb", "abwurf", "b1", "b2", "b3", "b4", "b5", "b6"}) putCards(id, {});
    };
    struct Case {
        const char* pressed;
        bool fires;
        Cards b1, b2, b3;
    };
    const Case cases[] = {
        {"b1", true, {"Herz 7", "Pik 7", "Karo 7"}, {}, {"Kreuz 9"}},
        {"b2", false, {"Herz 7", "Pik 7"}, {"Karo 7"}, {"Kreuz 9"}},
        {"b3", false, {"Herz 7", "Pik 7"}, {"Karo 7"}, {"Kreuz 9"}},
    };
    for (const Case& c : cases) {
        loadShipped("bienenkorb.xml", 2);
        clearTable();
        putCards("b1", {"Herz 7", "Pik 7"});
        putCards("b2", {"Karo 7"});
        putCards("b3", {"Kreuz 9"});
        EXPECT_EQ(press(c.pressed, 2) != 0, c.fires) << c.pressed;
        EXPECT_EQ(pileCards(pileNamed("b1")), c.b1) << c.pressed;
        EXPECT_EQ(pileCards(pileNamed("b2")), c.b2) << c.pressed;
        EXPECT_EQ(pileCards(pileNamed("b3")), c.b3) << c.pressed;
    }
    // Of the groups around a single card only the single one comes, not the pair.
    loadShipped("bienenkorb.xml", 2);
    clearTable();
    putCards("b1", {"Herz 7", "Pik 7"});
    putCards("b2", {"Karo 7"});
    putCards("b3", {"Kreuz 7"});
    EXPECT_EQ(press("b2", eventRightButton), -1);
    EXPECT_EQ(pileCards(pileNamed("b1")), (Cards{"Herz 7", "Pik 7"}));
    EXPECT_EQ(pileCards(pileNamed("b2")), (Cards{"Karo 7", "Kreuz 7"}));
    EXPECT_EQ(pileNamed("b3").count, 0);
    // Two equal pairs make four, which leave the garden.
    loadShipped("bienenkorb.xml", 2);
    clearTable();
    putCards("b1", {"Herz 7", "Pik 7"});
    putCards("b4", {"Karo 7", "Kreuz 7"});
    EXPECT_EQ(press("b1", eventRightButton), -1);
    EXPECT_EQ(pileNamed("b1").count, 0);
    EXPECT_EQ(pileNamed("b4").count, 0);
    EXPECT_EQ(pileCards(pileNamed("ablage")), (Cards{"Herz 7", "Pik 7", "Karo 7", "Kreuz 7"}));
    // The first rule set leaves the right button to sending.
    loadShipped("bienenkorb.xml", 1);
    clearTable();
    putCards("b1", {"Herz 7", "Pik 7"});
    putCards("b2", {"Karo 7"});
    EXPECT_EQ(press("b1", eventRightButton), 0);
}

} // namespace
