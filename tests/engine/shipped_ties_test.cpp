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

} // namespace
