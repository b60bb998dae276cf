// Shipped rule sets that stop the table in play: a record sets a pile's stop
// when the game demands that one thing be done first, and while the stop
// holds only that pile gives cards, and only to the piles its push locks
// allow. Each test plays the action that sets the stop, tries what the stop
// forbids and what it still allows, and ends the stop by the one move left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moves.h"
#include "pile_attributes.h"
#include "rule_test_support.h"
#include "table.h"
#include "text_convert.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;

class StopsInPlay : public ShippedRules {
  protected:
    // A click on a pile with click rules and the walk that follows every
    // action; gives that walk's result (0 when no record fired).
    int32_t click(const std::string& id) {
        CardPosition cell = topOf(id);
        if (cell.position < 0) cell.position = 0;
        CardPosition none;
        clickMove(cell, none, -1);
        return runRules(24, cell, cell, -1);
    }

    // Whether the top card of one pile may be picked up and laid on another;
    // with doit the move is made and followed by its walk.
    bool move(const std::string& from, const std::string& onto, bool doit = false) {
        CardPosition source = topOf(from);
        source.card = pileNamed(from).cards[static_cast<size_t>(source.position)];
        if (canPickUp(source) != -1) return false;
        CardPosition target = topOf(onto);
        if (target.position < 0) target.position = 0;
        if (tryMove(source, target, doit ? -1 : 0, 1, -1, 0, 0) != -1) return false;
        if (doit) runRules(24, target, source, -1);
        return true;
    }

    std::string stopOf(const std::string& id) { return getPileAttribute(pileIndex(id), "stopp", ""); }
};

// Klondike with jokers, the variant: a joker dealt onto the waste stops the
// table until it lies in a row; it may not go onto a foundation, no other
// card moves, the talon deals nothing and the click cannot be undone. By the
// first rule set the joker waits on the waste like any other card.
TEST_F(StopsInPlay, KlondikeJokerOnTheWasteGoesIntoARowFirst) {
    for (int32_t ruleSet : {1, 3}) {
        loadShipped("klondike_joker.xml", ruleSet);
        bool variant = ruleSet == 3;
        putCards("talon", {"Herz 9", "Joker"});
        putCards("abwurf", {"Pik 4"});
        putCards("r1", {"v Karo 2", "Pik 8"});
        putCards("r2", {"v Kreuz 2", "Herz 7"});
        for (int r = 3; r <= 7; ++r) putCards("r" + std::to_string(r), {"v Pik 2", "Karo K"});
        putCards("r3", {"v Pik 2", "Kreuz 8"});

        EXPECT_EQ(click("talon"), variant ? -1 : 0) << ruleSet;
        EXPECT_EQ(stopOf("abwurf"), variant ? "ja" : "nein") << ruleSet;
        EXPECT_EQ(engine.stopFlags, variant ? 0x20 : 0) << ruleSet;
        EXPECT_EQ(move("r2", "r1"), !variant) << "another row's card, " << ruleSet;
        EXPECT_EQ(move("abwurf", "g1"), !variant) << "the joker onto a foundation, " << ruleSet;
        if (variant) {
            EXPECT_EQ(engine.undoAvailable, 0);
            EXPECT_EQ(click("talon"), 0) << "the walk after a refused click fires nothing";
            EXPECT_EQ(pileCards(pileNamed("talon")), Cards{"Herz 9"});
        }

        ASSERT_TRUE(move("abwurf", "r1", true)) << ruleSet;
        EXPECT_EQ(pileNamed("r1").count, 3) << ruleSet;
        EXPECT_EQ(stopOf("abwurf"), "nein") << ruleSet;
        EXPECT_EQ(engine.stopFlags, 0) << ruleSet;
        EXPECT_TRUE(move("r2", "r3")) << "play goes on, " << ruleSet;
    }
}

// Klondike with jokers, the variant: the stop ends with the joker's move, and
// a second joker that then lies on top of the waste stops the table again.
TEST_F(StopsInPlay, KlondikeJokerBelowAJokerStopsAgain) {
    loadShipped("klondike_joker.xml", 3);
    putCards("talon", {"Herz 9", "Joker"});
    putCards("abwurf", {"Joker"});
    putCards("r1", {"v Karo 2", "Pik 8"});
    putCards("r2", {"v Kreuz 2", "Herz 7"});
    for (int r = 3; r <= 7; ++r) putCards("r" + std::to_string(r), {"v Pik 2", "Karo K"});
    ASSERT_EQ(click("talon"), -1);
    ASSERT_TRUE(move("abwurf", "r1", true));
    EXPECT_EQ(stopOf("abwurf"), "ja");
    EXPECT_FALSE(move("r2", "r1"));
    ASSERT_TRUE(move("abwurf", "r2", true));
    EXPECT_EQ(stopOf("abwurf"), "nein");
    EXPECT_EQ(pileNamed("abwurf").count, 0);
}

} // namespace
