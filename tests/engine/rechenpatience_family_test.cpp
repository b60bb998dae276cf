// The Rechenpatience family (Rechenpatience, Doublets, Strategie): the talon
// gives one card at a time, which goes onto a foundation or a waste pile (the
// rows of Strategie); a cell or the turned card's place waits to be filled.
// Strategie's rows keep what the deal gives them and its foundations build
// only once the talon is laid out, played through the engine's own pick-up
// checks, moves and undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_loop.h"
#include "moves.h"
#include "rule_test_support.h"
#include "shipped_table_support.h"
#include "table.h"
#include "text_convert.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;
using shippedtable::ShippedPlayTest;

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

// Strategie: while the talon holds cards the foundations take their aces and
// nothing more; after the last card is laid out they build up to the king, and
// that last card cannot be taken back, which would leave them closed.
TEST_F(ChangingRules, StrategieBuildsOnlyOnceTheTalonIsLaidOut) {
    loadShipped("strategie.xml", 1);
    for (int r = 1; r <= 8; ++r) putCards("r" + std::to_string(r), {});
    putCards("g1", {"Herz A"});
    putCards("r1", {"Herz 2"});
    putCards("talon", {"Pik 9"});
    putCards("karte", {"Kreuz 5"});
    EXPECT_FALSE(allowed("r1", 0, "g1"));

    // The last but one card: the talon still holds one.
    EXPECT_EQ(drop("karte", 0, "r2"), 0);
    EXPECT_EQ(pileNamed("g1").capacity, 1);
    EXPECT_EQ(engine.undoAvailable, 1);
    EXPECT_FALSE(allowed("r1", 0, "g1"));

    putCards("talon", {});
    putCards("karte", {"Pik 9"});
    EXPECT_EQ(drop("karte", 0, "r3"), -1);
    EXPECT_EQ(engine.undoAvailable, 0);
    for (const char* foundation : {"g1", "g2", "g3", "g4"})
        EXPECT_EQ(pileNamed(foundation).capacity, 13) << foundation;
    EXPECT_EQ(drop("r1", 0, "g1"), 0);
    EXPECT_EQ(pileCards(pileNamed("g1")), (Cards{"Herz A", "Herz 2"}));
}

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

} // namespace
