// Shipped rule sets whose records switch a pile in play once the table calls
// for it: a row that has turned up its last hidden card builds in any suit, a
// talon that has been dealt out lies open, and a joker on the waste stops the
// table until it lies in a row. Each test plays the action that makes a
// record fire, then tries what the switched pile now allows or refuses, also
// by the rule set without the switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moves.h"
#include "pile_attributes.h"
#include "player_input.h"
#include "rule_test_support.h"
#include "table.h"
#include "text_convert.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;

class SwitchedInPlay : public ShippedRules {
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

    // Whether the top card of one pile may be picked up and laid on another.
    bool allowed(const std::string& from, const std::string& onto) { return tryTop(from, onto, false); }

    // That move made, and the walk that follows it; gives the walk's result.
    int32_t play(const std::string& from, const std::string& onto) {
        EXPECT_TRUE(tryTop(from, onto, true)) << from << " onto " << onto;
        return walk;
    }

    std::string attribute(const std::string& id, const char* keyword) {
        return getPileAttribute(pileIndex(id), keyword, "");
    }

  private:
    bool tryTop(const std::string& from, const std::string& onto, bool doit) {
        walk = 0;
        CardPosition source = topOf(from);
        if (source.position < 0) return false;
        source.card = pileNamed(from).cards[static_cast<size_t>(source.position)];
        if (canPickUp(source) != -1) return false;
        CardPosition target = topOf(onto);
        if (target.position < 0) target.position = 0;
        if (tryMove(source, target, doit ? -1 : 0, 1, -1, 0, 0) != -1) return false;
        if (doit) walk = runRules(24, target, source, -1);
        return true;
    }
    int32_t walk = 0;
};

// Every row of a table with the given number of rows lies on a hidden card.
void hideRows(int rows) {
    for (int r = 1; r <= rows; ++r) putCards("r" + std::to_string(r), {"v Pik 2", "Karo K"});
}

// Yukon, second rule set: once a row's last face-down card turns up, the row
// builds down in any suit; a row above a hidden card still wants the other
// colour, as every row does by the first rule set.
TEST_F(SwitchedInPlay, YukonRowsWithoutHiddenCardsTakeAnySuit) {
    for (int32_t ruleSet : {1, 2}) {
        loadShipped("yukon.xml", ruleSet);
        hideRows(7);
        putCards("r3", {"v Kreuz 2", "Herz 5"});
        putCards("r4", {"v Herz 10", "Pik 6"});
        putCards("r5", {"v Karo 3", "Kreuz 8"});
        putCards("g1", {"Pik A"});
        putCards("g2", {"Kreuz 7"});

        // The five goes onto the six and turns the two of r3 up.
        EXPECT_EQ(play("r3", "r4"), ruleSet == 2 ? -1 : 0) << ruleSet;
        EXPECT_EQ(pileNamed("r3").suitRule, ruleSet == 2 ? "frei" : "wechsel") << ruleSet;
        EXPECT_EQ(pileNamed("r4").suitRule, "wechsel") << ruleSet;

        // A black ace on the black two: only the opened row takes it.
        EXPECT_EQ(allowed("g1", "r3"), ruleSet == 2) << ruleSet;
        // A black seven on the black eight of a row above a hidden card: never.
        EXPECT_FALSE(allowed("g2", "r5")) << ruleSet;
        // The other colour still fits everywhere.
        putCards("g2", {"Karo 7"});
        EXPECT_TRUE(allowed("g2", "r5")) << ruleSet;
    }
}

// Yukon, second rule set: the first row holds one face-up card from the deal,
// so it is open from the start; each other row is opened once, and a move
// between open rows fires no record.
TEST_F(SwitchedInPlay, YukonOpensEachRowOnce) {
    loadShipped("yukon.xml", 2);
    EXPECT_EQ(pileNamed("r1").suitRule, "frei");
    for (int r = 2; r <= 7; ++r) EXPECT_EQ(pileNamed("r" + std::to_string(r)).suitRule, "wechsel") << r;

    hideRows(7);
    putCards("r1", {"Herz 6"});
    putCards("r2", {"v Pik 9", "Karo 5"});
    EXPECT_EQ(play("r2", "r1"), -1) << "the red five on the red six, and r2 opens";
    EXPECT_EQ(pileNamed("r2").suitRule, "frei");
    putCards("r2", {"Pik 9", "Herz 4"});
    EXPECT_EQ(play("r2", "r1"), 0) << "both rows are open already";
    EXPECT_EQ(pileCards(pileNamed("r1")), (std::vector<std::string>{"Herz 6", "Karo 5", "Herz 4"}));
}

// Klondike, the open talon: once the talon has been dealt out it lies open,
// so after the waste has gone back its top card shows and auto-play lays it
// off like any open card; a click still deals it, and the record fires once.
// By the first rule set the talon stays face down.
TEST_F(SwitchedInPlay, KlondikeTalonLiesOpenOnceDealtOut) {
    for (int32_t ruleSet : {1, 3}) {
        loadShipped("klondike.xml", ruleSet);
        bool variant = ruleSet == 3;
        hideRows(7);
        putCards("r2", {"v Karo 3", "Pik 8"});
        putCards("g1", {"Kreuz A", "Kreuz 2"});
        putCards("talon", {"Herz 7"});
        putCards("abwurf", {"Kreuz 3", "Kreuz 4"});

        EXPECT_EQ(click("talon"), variant ? -1 : 0) << "the last card dealt, " << ruleSet;
        EXPECT_EQ(attribute("talon", "sicht"), variant ? "offen" : "verdeckt") << ruleSet;
        EXPECT_EQ(engine.undoAvailable, 0) << ruleSet;
        EXPECT_EQ(play("abwurf", "r2"), 0) << "the talon is open already, " << ruleSet;
        EXPECT_EQ(click("talon"), 0) << "the waste goes back, " << ruleSet;
        EXPECT_EQ(pileCards(pileNamed("talon")), (Cards{"Kreuz 4", "Kreuz 3"})) << ruleSet;
        EXPECT_EQ(attribute("talon", "sicht"), variant ? "offen" : "verdeckt") << ruleSet;

        autoPlay();
        EXPECT_EQ(pileNamed("g1").count, variant ? 4 : 2) << "the three and four laid off, " << ruleSet;
        if (!variant) {
            EXPECT_EQ(click("talon"), 0);
            EXPECT_EQ(pileCards(pileNamed("abwurf")), Cards{"Kreuz 3"}) << "a click deals";
        }
    }
}

// Klondike with jokers, the variant: a joker dealt onto the waste stops the
// table until it lies in a row; it may not go onto a foundation, no other
// card moves, the talon deals nothing and the click cannot be undone. By the
// first rule set the joker waits on the waste like any other card.
TEST_F(SwitchedInPlay, KlondikeJokerOnTheWasteGoesIntoARowFirst) {
    for (int32_t ruleSet : {1, 3}) {
        loadShipped("klondike_joker.xml", ruleSet);
        bool variant = ruleSet == 3;
        putCards("talon", {"Herz 9", "Joker"});
        putCards("abwurf", {"Pik 4"});
        hideRows(7);
        putCards("r1", {"v Karo 2", "Pik 8"});
        putCards("r2", {"v Kreuz 2", "Herz 7"});
        putCards("r3", {"v Pik 2", "Kreuz 8"});

        EXPECT_EQ(click("talon"), variant ? -1 : 0) << ruleSet;
        EXPECT_EQ(attribute("abwurf", "stopp"), variant ? "ja" : "nein") << ruleSet;
        EXPECT_EQ(engine.stopFlags, variant ? 0x20 : 0) << ruleSet;
        EXPECT_EQ(allowed("r2", "r1"), !variant) << "another row's card, " << ruleSet;
        EXPECT_EQ(allowed("abwurf", "g1"), !variant) << "the joker onto a foundation, " << ruleSet;
        if (variant) {
            EXPECT_EQ(engine.undoAvailable, 0);
            EXPECT_EQ(click("talon"), 0) << "the walk after a refused click fires nothing";
            EXPECT_EQ(pileCards(pileNamed("talon")), Cards{"Herz 9"});
        }

        play("abwurf", "r1");
        EXPECT_EQ(pileNamed("r1").count, 3) << ruleSet;
        EXPECT_EQ(attribute("abwurf", "stopp"), "nein") << ruleSet;
        EXPECT_EQ(engine.stopFlags, 0) << ruleSet;
        EXPECT_TRUE(allowed("r2", "r3")) << "play goes on, " << ruleSet;
    }
}

// Klondike with jokers, the variant: the stop ends with the joker's move, and
// a second joker that then lies on top of the waste stops the table again.
TEST_F(SwitchedInPlay, KlondikeJokerBelowAJokerStopsAgain) {
    loadShipped("klondike_joker.xml", 3);
    putCards("talon", {"Herz 9", "Joker"});
    putCards("abwurf", {"Joker"});
    hideRows(7);
    putCards("r1", {"v Karo 2", "Pik 8"});
    putCards("r2", {"v Kreuz 2", "Herz 7"});
    ASSERT_EQ(click("talon"), -1);
    play("abwurf", "r1");
    EXPECT_EQ(attribute("abwurf", "stopp"), "ja");
    EXPECT_FALSE(allowed("r2", "r1"));
    play("abwurf", "r2");
    EXPECT_EQ(attribute("abwurf", "stopp"), "nein");
    EXPECT_EQ(pileNamed("abwurf").count, 0);
}

} // namespace
