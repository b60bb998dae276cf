// The pair games (Pyramide, Dreizehn, Monte Carlo): two cards that make
// thirteen or match go off together, the waste taken back for a pass, and the
// Pyramide waste that fans out once the talon has gone through for the last
// time, tried also by the rule set without the fan.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "moves.h"
#include "pile_attributes.h"
#include "rule_test_support.h"
#include "table.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;

class EndsAndFans : public ShippedPlay {
  protected:
    // The run from a slot of one pile dropped on a given card of another (its
    // slot as the hit map names it), and the walk that follows a laid run.
    // Gives whether the move was made; walk holds that walk's result.
    bool dropOn(const std::string& from, int32_t fromSlot, const std::string& onto, int32_t ontoSlot) {
        Drop made = dropRunOn(from, fromSlot, onto, ontoSlot);
        walk = made.walk;
        return made.made;
    }
    bool dropOnTop(const std::string& from, int32_t fromSlot, const std::string& onto) {
        return dropOn(from, fromSlot, onto, pileNamed(onto).count - 1);
    }

    // The slots of a pile that the hit map lets the player point at.
    std::set<int32_t> slotsToPointAt(const std::string& id) {
        refreshTable();
        std::set<int32_t> slots;
        for (const auto& column : engine.hitMap)
            for (const CardPosition& cell : column)
                if (cell.pile == pileIndex(id)) slots.insert(cell.position);
        return slots;
    }

    int32_t walk = 0;
};

// Pyramide, the open waste: the click that deals the talon's last card on
// its last pass fans the waste out, so that every card of it can be pointed
// at; the record fires once, so a pair played afterwards can still be taken
// back. By the rule set that also deals the talon three times the waste shows
// its top card only.
TEST_F(EndsAndFans, PyramideWasteFansOutOnTheLastPass) {
    // The rule sets in the order of the menu: the first deals the talon three times.
    for (int32_t ruleSet : {1, 3}) {
        loadShipped("pyramide.xml", ruleSet);
        bool variant = ruleSet == 3;
        putCards("talon", {"Herz 5", "Kreuz 2"});
        putCards("abwurf", {"Karo 9"});
        putCards("p60", {"Pik 8"});
        pileNamed("talon").redeals = 1;

        click("talon");
        click("talon");
        EXPECT_EQ(pileNamed("abwurf").visible, 1) << "a pass is left, " << ruleSet;
        click("talon");
        ASSERT_EQ(pileCards(pileNamed("talon")), (Cards{"Herz 5", "Kreuz 2", "Karo 9"})) << ruleSet;
        click("talon");
        click("talon");
        EXPECT_EQ(pileNamed("abwurf").visible, 1) << "a card is left, " << ruleSet;
        click("talon");
        EXPECT_EQ(pileCards(pileNamed("abwurf")), (Cards{"Karo 9", "Kreuz 2", "Herz 5"})) << ruleSet;
        EXPECT_EQ(getPileAttribute(pileIndex("abwurf"), "sichtbar", ""), variant ? "komplett" : "1")
            << ruleSet;
        EXPECT_EQ(engine.undoAvailable, 0) << ruleSet;
        EXPECT_EQ(slotsToPointAt("abwurf"), variant ? (std::set<int32_t>{0, 1, 2}) : std::set<int32_t>{2})
            << ruleSet;

        // The eight and the five make thirteen and leave; only the top card
        // of the fan may be taken up.
        EXPECT_TRUE(dropOnTop("p60", 0, "abwurf")) << ruleSet;
        EXPECT_EQ(pileCards(pileNamed("abwurf")), (Cards{"Karo 9", "Kreuz 2"})) << ruleSet;
        EXPECT_EQ(engine.undoAvailable, 1) << "the pair can be taken back, " << ruleSet;
        EXPECT_EQ(pileNamed("abwurf").visible, variant ? 209 : 1) << ruleSet;
        CardPosition lower{pileIndex("abwurf"), 0, pileNamed("abwurf").cards[0]};
        EXPECT_EQ(canPickUp(lower), 0) << ruleSet;
    }
}

// A click on the empty stock of Dreizehn takes the waste back face down, its
// first card on top again (or shuffled, by the third rule set), and counts a
// pass; after the last one the board says so. The rule set without a limit
// leaves it to the stock's own redeal.
TEST_F(ShippedRules, DreizehnTakesTheWasteBack) {
    loadShipped("dreizehn.xml", 2);
    putCards("talon", {});
    putCards("abwurf", {"Herz 2", "Pik 7"});
    EXPECT_EQ(press("talon"), 0);
    EXPECT_EQ(pileNamed("talon").redeals, -1);
    for (int32_t ruleSet : {1, 3}) {
        loadShipped("dreizehn.xml", ruleSet);
        putCards("talon", {});
        putCards("abwurf", {"Herz 2", "Pik 7", "Karo K", "Kreuz 4"});
        ASSERT_EQ(pileNamed("talon").redeals, 2);
        EXPECT_EQ(press("talon"), -1) << ruleSet;
        Cards taken = pileCards(pileNamed("talon"));
        EXPECT_TRUE(pileNamed("abwurf").count == 0) << ruleSet;
        if (ruleSet == 1) {
            EXPECT_EQ(taken, (Cards{"Kreuz 4 v", "Karo K v", "Pik 7 v", "Herz 2 v"}));
        }
        std::sort(taken.begin(), taken.end());
        EXPECT_EQ(taken, (Cards{"Herz 2 v", "Karo K v", "Kreuz 4 v", "Pik 7 v"})) << ruleSet;
        EXPECT_EQ(pileNamed("talon").redeals, 1) << ruleSet;
        EXPECT_EQ(getPileAttribute(pileIndex("talon"), "anzeige", "letzter"), "inaktiv") << ruleSet;

        putCards("abwurf", {"Herz 3"});
        putCards("talon", {});
        EXPECT_EQ(press("talon"), -1) << ruleSet;
        EXPECT_EQ(pileCards(pileNamed("talon")), (Cards{"Herz 3 v"})) << ruleSet;
        EXPECT_EQ(pileNamed("talon").redeals, 0) << ruleSet;
        EXPECT_EQ(getPileAttribute(pileIndex("talon"), "anzeige", "letzter"), "aktiv") << ruleSet;
    }
}

// Two free pyramid cards that make 13 go off together; an ace makes 13 with a
// queen only, so two kings (also 26 as the engine counts) are no pair: each
// goes off alone.
TEST_F(ShippedRules, PyramidePairsMakeThirteen) {
    struct Case {
        const char* dragged;
        const char* onto;
        int32_t result;
        size_t gone;
    };
    const Case cases[] = {
        {"Herz 6", "Pik 7", -1, 2}, {"Herz A", "Pik D", -1, 2}, {"Pik D", "Herz A", -1, 2},
        {"Herz K", "Pik K", 0, 0},  {"Herz 6", "Pik 6", 0, 0},
    };
    for (const Case& c : cases) {
        loadShipped("pyramide.xml", 1);
        putCards("p60", {c.dragged});
        putCards("p61", {c.onto});
        putCards("ablage", {});
        CardPosition from = topOf("p60");
        CardPosition onto{pileIndex("p61"), 1, {}};
        EXPECT_EQ(makeMove(from, onto), c.result) << c.dragged << " on " << c.onto;
        EXPECT_EQ(pileNamed("ablage").count, static_cast<int32_t>(c.gone)) << c.dragged << " on " << c.onto;
    }
}

// The rule sets of Monte Carlo differ in which neighbours of equal value pair:
// any two, two of one colour, or a red and a black one.
TEST_F(ShippedRules, MonteCarloPairsByTheColourOfItsRuleSet) {
    struct Case {
        int32_t ruleSet;
        const char* dragged;
        const char* onto;
        bool paired;
    };
    const Case cases[] = {
        {1, "Herz 6", "Karo 6", true},  {1, "Herz 6", "Pik 6", true},   {1, "Herz 6", "Pik 7", false},
        {2, "Herz 6", "Karo 6", true},  {2, "Kreuz 6", "Pik 6", true},  {2, "Herz 6", "Pik 6", false},
        {2, "Herz 6", "Karo 7", false}, {3, "Herz 6", "Pik 6", true},   {3, "Kreuz 6", "Karo 6", true},
        {3, "Herz 6", "Karo 6", false}, {3, "Kreuz 6", "Pik 6", false}, {3, "Herz 6", "Pik 7", false},
    };
    for (const Case& c : cases) {
        loadShipped("monte_carlo.xml", c.ruleSet);
        putCards("m11", {c.dragged});
        putCards("m12", {c.onto});
        putCards("ablage", {});
        CardPosition from = topOf("m11");
        CardPosition onto{pileIndex("m12"), 1, {}};
        std::string what = std::to_string(c.ruleSet) + ": " + c.dragged + " on " + c.onto;
        EXPECT_EQ(makeMove(from, onto), c.paired ? -1 : 0) << what;
        EXPECT_EQ(pileNamed("ablage").count, c.paired ? 2 : 0) << what;
        EXPECT_EQ(pileNamed("m11").count + pileNamed("m12").count, c.paired ? 0 : 2) << what;
    }
}

} // namespace
