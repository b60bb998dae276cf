// Shipped patiences whose rules compare two cards that may tie, exchange cards
// or join piles: each test sets up a small table on the shipped description and
// shows what the rule does there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moves.h"
#include "rule_test_support.h"
#include "table.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;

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
            int32_t result = drag ? tryMove(from, onto, -1, 1, -1, 0, 0) : press("s1");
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
        EXPECT_EQ(tryMove(from, onto, -1, 1, -1, 0, 0) == -1, c.moves) << what;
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
    EXPECT_EQ(press("b2", 2), -1);
    EXPECT_EQ(pileCards(pileNamed("b1")), (Cards{"Herz 7", "Pik 7"}));
    EXPECT_EQ(pileCards(pileNamed("b2")), (Cards{"Karo 7", "Kreuz 7"}));
    EXPECT_EQ(pileNamed("b3").count, 0);
    // Two equal pairs make four, which leave the garden.
    loadShipped("bienenkorb.xml", 2);
    clearTable();
    putCards("b1", {"Herz 7", "Pik 7"});
    putCards("b4", {"Karo 7", "Kreuz 7"});
    EXPECT_EQ(press("b1", 2), -1);
    EXPECT_EQ(pileNamed("b1").count, 0);
    EXPECT_EQ(pileNamed("b4").count, 0);
    EXPECT_EQ(pileCards(pileNamed("ablage")), (Cards{"Herz 7", "Pik 7", "Karo 7", "Kreuz 7"}));
    // The first rule set leaves the right button to sending.
    loadShipped("bienenkorb.xml", 1);
    clearTable();
    putCards("b1", {"Herz 7", "Pik 7"});
    putCards("b2", {"Karo 7"});
    EXPECT_EQ(press("b1", 2), 0);
}

// Uhr's variant: the fourth king, coming while cards still lie in the hours,
// waits in the hand until an hour that holds cards is clicked; then it changes
// places with that hour's top card, once a game.
TEST_F(ShippedRules, UhrVariantFourthKingChangesPlacesOnce) {
    auto deal = [this](int32_t ruleSet) {
        loadShipped("uhr.xml", ruleSet);
        putCards("talon", {});
        putCards("hand", {"Herz K"});
        putCards("koenige", {"Pik K", "Karo K", "Kreuz K"});
        putCards("mitte", {});
        putCards("u5", {"v Pik 2", "v Karo 9"});
    };
    CardPosition nothing;
    deal(3);
    EXPECT_EQ(press("hand"), -2); // the king waits
    EXPECT_EQ(pileCards(pileNamed("hand")), (Cards{"Herz K"}));
    EXPECT_EQ(press("u7"), 0); // an empty hour
    EXPECT_EQ(press("u5"), -1);
    EXPECT_EQ(pileCards(pileNamed("hand")), (Cards{"Karo 9"}));
    EXPECT_EQ(pileCards(pileNamed("u5")), (Cards{"Pik 2 v", "Herz K"}));

    // Once is all: the king back in the hand goes to the middle and ends the game.
    putCards("hand", {"Herz K"});
    putCards("u5", {"v Pik 2"});
    EXPECT_EQ(press("u5"), 0);
    CardPosition hand = topOf("hand");
    EXPECT_EQ(runRules(1, hand, nothing, 0), -1);

    // With every hour empty the king need not wait.
    deal(3);
    putCards("u5", {});
    hand = topOf("hand");
    EXPECT_EQ(runRules(1, hand, nothing, 0), -1);

    // The other rule sets know no exchange.
    for (int32_t ruleSet : {1, 2}) {
        deal(ruleSet);
        EXPECT_EQ(press("u5"), 0) << ruleSet;
        EXPECT_EQ(pileCards(pileNamed("hand")), (Cards{"Herz K"})) << ruleSet;
    }
}

} // namespace
