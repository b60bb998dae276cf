// Asse hoch with one deck and with two: which card the discard takes, by a drag,
// a click or the right button, what a deal from the stock leaves to undo, and
// what the two-deck game deals and counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moves.h"
#include "rule_test_support.h"
#include "table.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;

// Dragging onto the discard of Asse hoch goes through its laying rules alone.
TEST_F(ShippedRules, AsseHochDiscardsADraggedCardOnlyWhenItIsBeaten) {
    struct Case {
        Cards first, second;
        int32_t fromSlot;
        int32_t result;
        Cards discard;
    };
    const Case cases[] = {
        {{"Herz 5"}, {"Herz 9"}, 0, -1, {"Herz 5"}},
        {{"Herz 5"}, {"Herz A"}, 0, -1, {"Herz 5"}},
        {{"Herz 5"}, {"Pik 9"}, 0, 0, {}},
        {{"Herz 9"}, {"Herz 5"}, 0, 0, {}},
        {{"Kreuz 2", "Herz 5"}, {"Herz 9"}, 0, 0, {}}, // only one card at a time
    };
    for (const Case& c : cases) {
        loadShipped("assehoch.xml", 1);
        putCards("talon", {});
        putCards("s1", c.first);
        putCards("s2", c.second);
        CardPosition from{pileIndex("s1"), c.fromSlot, {}};
        CardPosition onto{pileIndex("abwurf"), 0, {}};
        EXPECT_EQ(makeMove(from, onto), c.result) << c.first.back() << " " << c.second.back();
        EXPECT_EQ(pileCards(pileNamed("abwurf")), c.discard) << c.first.back() << " " << c.second.back();
    }
}

// A deal from the stock of Asse hoch cannot be taken back, nor what came before it.
TEST_F(ShippedRules, AsseHochDealCannotBeUndone) {
    loadShipped("assehoch.xml", 1);
    putCards("talon", {"Herz 2", "Pik 3", "Karo 4", "Kreuz 5", "Herz 6"});
    takeUndoSnapshot();
    ASSERT_EQ(engine.undoAvailable, 1);
    EXPECT_EQ(press("talon"), -1);
    EXPECT_EQ(pileCards(pileNamed("s1")), (Cards{"Herz 6"}));
    EXPECT_EQ(engine.undoAvailable, 0);
}

// The right button moves a row's top card to an empty row even when it could be
// discarded; the left button discards it.
TEST_F(ShippedRules, AsseHochRightButtonMovesToAnEmptyRow) {
    for (RuleEvent button : {eventLeftButton, eventRightButton}) {
        loadShipped("assehoch.xml", 1);
        putCards("s1", {"Kreuz 9", "Herz 5"});
        putCards("s2", {"Herz 9"});
        putCards("s3", {});
        putCards("s4", {"Pik 2"});
        EXPECT_EQ(press("s1", button), -1) << button;
        EXPECT_EQ(pileCards(pileNamed("s1")), (Cards{"Kreuz 9"})) << button;
        EXPECT_EQ(pileCards(pileNamed("s3")), button == eventRightButton ? Cards{"Herz 5"} : Cards{})
            << button;
        EXPECT_EQ(pileCards(pileNamed("abwurf")), button == eventLeftButton ? Cards{"Herz 5"} : Cards{})
            << button;
    }
    // Without an empty row the right button does nothing.
    loadShipped("assehoch.xml", 1);
    putCards("s1", {"Kreuz 9", "Herz 5"});
    putCards("s2", {"Herz 9"});
    putCards("s3", {"Pik 3"});
    putCards("s4", {"Pik 2"});
    EXPECT_EQ(press("s1", eventRightButton), 0);
}

// Asse hoch with two decks: a card also goes to the discard when the same card
// lies on top of another row, by a click and by a drag; with one deck a tie
// cannot happen, and the rule set keeps to a higher card.
TEST_F(ShippedRules, AsseHochWithTwoDecksDiscardsACardBeatenByItsTwin) {
    struct Case {
        int32_t ruleSet;
        const char* other; // top of s2, s1's top being Herz 5
        bool discarded;
    };
    const Case cases[] = {
        {2, "Herz 5", true},  {2, "Herz 9", true}, {2, "Herz 4", false}, {2, "Pik 5", false},
        {1, "Herz 5", false}, {1, "Herz 9", true}, {1, "Herz 4", false},
    };
    for (const Case& c : cases) {
        for (bool drag : {false, true}) {
            loadShipped("assehoch.xml", c.ruleSet);
            putCards("talon", {});
            putCards("s1", {"Kreuz 2", "Herz 5"});
            putCards("s2", {c.other});
            putCards("s3", {"Pik 3"});
            putCards("s4", {"Karo 3"});
            std::string what = std::string("rule set ") + std::to_string(c.ruleSet) + " against " + c.other +
                               (drag ? " dragged" : " clicked");
            CardPosition from{pileIndex("s1"), 1, {}};
            CardPosition onto{pileIndex("abwurf"), 0, {}};
            int32_t result = drag ? makeMove(from, onto) : press("s1");
            EXPECT_EQ(result, c.discarded ? -1 : 0) << what;
            EXPECT_EQ(pileCards(pileNamed("abwurf")), c.discarded ? Cards{"Herz 5"} : Cards{}) << what;
            EXPECT_EQ(pileCards(pileNamed("s2")), Cards{c.other}) << what;
        }
    }
}

// Two decks are dealt, and the goal is the 96 cards that are not aces.
TEST_F(ShippedRules, AsseHochWithTwoDecksPlaysAllCardsButTheEightAces) {
    loadShipped("assehoch.xml", 2);
    EXPECT_EQ(pileNamed("talon").count, 104);
    EXPECT_EQ(engine.pointsMax, 96);
}

} // namespace
