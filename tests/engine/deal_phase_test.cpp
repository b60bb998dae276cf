// Strategie while its talon is laid out: the rows keep what the deal gives
// them, and the second rule set sends a turned ace straight to a foundation,
// played through the engine's own pick-up checks, moves and undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_loop.h"
#include "rule_test_support.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;

class DealPhase : public ShippedPlay {};

// An ace laid on a row stays there while the talon holds cards, though an
// empty foundation would take it; the step that lays out the last card opens
// the rows together with the foundations, and opens them once: moves after it
// can be taken back.
TEST_F(DealPhase, StrategieRowsGiveOnlyOnceTheTalonIsLaidOut) {
    loadShipped("strategie.xml", 1);
    for (int r = 1; r <= 8; ++r) putCards("r" + std::to_string(r), {});
    putCards("talon", {"Pik 9"});
    putCards("karte", {"Herz A"});

    ASSERT_EQ(drag("karte", "r1"), -1);
    EXPECT_EQ(drag("r1", "g1"), 0) << "the ace waits on its row while the talon lasts";
    EXPECT_EQ(pileCards(pileNamed("r1")), Cards{"Herz A"});

    putCards("talon", {});
    putCards("karte", {"Pik 9"});
    ASSERT_EQ(drag("karte", "r2"), -1);
    EXPECT_EQ(engine.undoAvailable, 0) << "the last card is not taken back";
    EXPECT_EQ(drag("r1", "g1"), -1) << "the rows open with the last card of the talon";
    EXPECT_EQ(pileCards(pileNamed("g1")), Cards{"Herz A"});
    EXPECT_EQ(engine.undoAvailable, 1) << "the rows are opened once, not after every move";
    undoMove();
    EXPECT_EQ(pileCards(pileNamed("r1")), Cards{"Herz A"});
    EXPECT_EQ(drag("r1", "g1"), -1) << "undo leaves the rows open";
}

} // namespace

// The second rule set turns the talon's card by its rule: any card but an ace
// stops the table until it lies on a row, and only such a card may go to a
// row; an ace goes on to a foundation. While the table stands no copy is taken,
// so a card laid on a row is not taken back there; by the first rule set it is.
TEST_F(DealPhase, StrategieSendsATurnedAceStraightToAFoundation) {
    struct Case {
        int32_t ruleSet;
        const char* card;
        bool stops;
        bool ontoRow;
    };
    for (const Case& c :
         {Case{1, "Herz A", false, true}, Case{2, "Herz A", false, false}, Case{2, "Pik 9", true, true}}) {
        std::string what = std::to_string(c.ruleSet) + " " + c.card;
        loadShipped("strategie.xml", c.ruleSet);
        for (int r = 1; r <= 8; ++r) putCards("r" + std::to_string(r), {});
        putCards("talon", {"v Kreuz 5", std::string("v ") + c.card});
        putCards("karte", {});
        if (c.ruleSet == 1)
            click("talon");
        else
            press("talon");
        ASSERT_EQ(pileCards(pileNamed("karte")), Cards{c.card}) << what;
        EXPECT_EQ(engine.stopFlags != 0, c.stops) << what;
        EXPECT_EQ(drag("karte", "r1"), c.ontoRow ? -1 : 0) << what;
        if (!c.ontoRow) {
            EXPECT_EQ(drag("karte", "g1"), -1) << what;
            undoMove();
            EXPECT_EQ(pileCards(pileNamed("karte")), Cards{c.card}) << what << ": an ace is taken back";
            continue;
        }
        EXPECT_EQ(engine.stopFlags, 0) << what;
        EXPECT_EQ(engine.undoAvailable, c.stops ? 0 : 1) << what;
    }
}
