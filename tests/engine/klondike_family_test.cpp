// The Klondike family (Klondike, Klondike with jokers, Yukon): the deal's
// stock and waste, and the records of its rule sets that switch a pile in
// play once the table calls for it: a row that has turned up its last hidden
// card builds in any suit or takes a king under its bottom card, a talon that
// has been dealt out lies open, and a joker on the waste stops the table until
// it lies in a row. Each switch test plays the action that makes a record
// fire, then tries what the switched pile now allows or refuses, also by the
// rule set without the switch.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "moves.h"
#include "pile_attributes.h"
#include "player_input.h"
#include "rule_test_support.h"
#include "shipped_table_support.h"
#include "table.h"
#include "text_convert.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;
using shippedtable::ShippedPlayTest;

class SwitchedInPlay : public ShippedRules {
  protected:
    // A click on a pile with click rules and the walk that follows every
    // action; gives that walk's result (0 when no record fired).
    int32_t click(const std::string& id) {
        CardPosition cell = topOf(id);
        if (cell.position < 0) cell.position = 0;
        CardPosition none;
        clickMove(cell, none, -1);
        return runRules(eventLaid, cell, cell, -1);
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

    // The run from a slot of one pile dropped on a given card of another (its
    // slot as the hit map names it), and the walk that follows a laid run.
    // Gives whether the move was made; walk holds that walk's result.
    bool dropOn(const std::string& from, int32_t fromSlot, const std::string& onto, int32_t ontoSlot) {
        return drop(from, fromSlot, onto, ontoSlot, true);
    }
    bool dropOnTop(const std::string& from, int32_t fromSlot, const std::string& onto) {
        return dropOn(from, fromSlot, onto, pileNamed(onto).count - 1);
    }

    int32_t walk = 0;

  private:
    bool tryTop(const std::string& from, const std::string& onto, bool doit) {
        return drop(from, pileNamed(from).count - 1, onto, -1, doit);
    }
    bool drop(const std::string& from, int32_t fromSlot, const std::string& onto, int32_t ontoSlot,
              bool doit) {
        Drop made = dropRunOn(from, fromSlot, onto, ontoSlot, doit);
        walk = made.walk;
        return made.made;
    }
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

// Yukon, third rule set: the row that turns up its last hidden card takes a
// king, with all that lies on it, under its bottom card, and from then on
// takes cards only at its two ends. A row above a hidden card takes nothing
// under it, and by the first rule set no row does.
TEST_F(SwitchedInPlay, YukonKingSlidesUnderARowWithoutHiddenCards) {
    for (int32_t ruleSet : {1, 3}) {
        loadShipped("yukon.xml", ruleSet);
        bool variant = ruleSet == 3;
        EXPECT_EQ(pileNamed("r1").insertRule, variant ? "aussen" : "") << "open from the deal, " << ruleSet;
        EXPECT_EQ(pileNamed("r2").insertRule, variant ? "vorn" : "") << ruleSet;
        for (int r = 1; r <= 7; ++r) putCards("r" + std::to_string(r), {"v Pik 2", "Karo D"});
        putCards("r1", {"Pik 7", "Herz 6"});
        putCards("r2", {"v Pik 9", "Kreuz 5"});
        putCards("r3", {"v Herz 2", "Kreuz K", "Herz D", "Pik 4"});
        putCards("r5", {"v Kreuz 3", "Karo D", "Herz 8"});

        // The five goes onto the six and turns up the nine, r2's last hidden card.
        ASSERT_TRUE(dropOnTop("r2", 1, "r1")) << ruleSet;
        EXPECT_EQ(walk, variant ? -1 : 0) << ruleSet;
        EXPECT_EQ(pileNamed("r2").insertRule, variant ? "aussen" : "") << ruleSet;
        EXPECT_EQ(engine.undoAvailable, 0) << "a card was turned up, " << ruleSet;
        // A row of one card takes the next card on it; its bottom card is its top.
        ASSERT_TRUE(dropOnTop("r5", 2, "r2")) << ruleSet;
        EXPECT_EQ(walk, 0) << ruleSet;

        // A king with its cards goes under the nine; so r3 opens in turn.
        EXPECT_EQ(dropOn("r3", 1, "r2", 0), variant) << ruleSet;
        if (variant) {
            EXPECT_EQ(pileCards(pileNamed("r2")), (Cards{"Kreuz K", "Herz D", "Pik 4", "Pik 9", "Herz 8"}));
            EXPECT_EQ(walk, -1) << "r3 has turned up its two";
            EXPECT_EQ(pileNamed("r3").insertRule, "aussen");
        }
    }
}

// Yukon, third rule set: an open row takes only a king under it, laid on its
// bottom card; a card laid on a middle card is refused, on the top card it
// builds as ever. A row above a hidden card takes no king at its bottom, and a
// move from a row that is open already fires no record, so it can be taken back.
TEST_F(SwitchedInPlay, YukonOpenRowTakesCardsAtItsEndsOnly) {
    loadShipped("yukon.xml", 3);
    for (int r = 1; r <= 7; ++r) putCards("r" + std::to_string(r), {"v Pik 2", "Karo D"});
    putCards("r1", {"Pik 7", "Herz 6", "Kreuz 5"});
    putCards("r4", {"v Karo 9", "Pik 8", "Herz K"});
    putCards("r5", {"v Kreuz 3", "Pik D", "Karo 4"});
    putCards("r6", {"v Herz 3", "Pik D"});
    putCards("r7", {"v Herz 2", "Pik 5"});
    // The strip of the bottom card that the cards above leave open is where a
    // king is dropped to go under the row.
    refreshTable();
    const Pile& open = pileNamed("r1");
    CardPosition pointed = hitTestTable(open.gridX * engine.unit + 5, open.gridY * engine.unit + 5);
    EXPECT_EQ(pointed.pile, pileIndex("r1"));
    EXPECT_EQ(pointed.position, 0);

    struct Case {
        const char* from;
        int32_t fromSlot;
        const char* onto;
        int32_t ontoSlot;
        bool made;
        const char* what;
    };
    for (const Case& c : {Case{"r6", 1, "r1", 0, false, "a queen under an open row"},
                          Case{"r5", 2, "r1", 1, false, "the red four on a middle card"},
                          Case{"r4", 2, "r5", 0, false, "a king under a row above a hidden card"},
                          Case{"r5", 2, "r1", 2, true, "the red four on the top card"},
                          Case{"r4", 2, "r1", 0, true, "a king under the open row"},
                          Case{"r1", 4, "r7", 1, true, "the red four from the open row"}}) {
        EXPECT_EQ(dropOn(c.from, c.fromSlot, c.onto, c.ontoSlot), c.made) << c.what;
        EXPECT_EQ(walk, 0) << c.what;
    }
    EXPECT_EQ(pileCards(pileNamed("r1")), (Cards{"Herz K", "Pik 7", "Herz 6", "Kreuz 5"}));
    EXPECT_EQ(pileNamed("r5").insertRule, "vorn");
    EXPECT_EQ(engine.undoAvailable, 1) << "no record took undo away";
}

TEST_F(ShippedPlayTest, KlondikeDealsFromTheStockAndTakesTheWasteBack) {
    ASSERT_NO_FATAL_FAILURE(load("klondike.xml", 1));
    const Pile dealt = pile("talon");
    ASSERT_EQ(dealt.count, 24);
    click("talon");
    EXPECT_EQ(pile("talon").count, 23);
    ASSERT_EQ(pile("abwurf").count, 1);
    EXPECT_EQ(pile("abwurf").cards[0],
              (Card{dealt.cards[23].suit, dealt.cards[23].value, 0, dealt.cards[23].cardFlags}));
    for (int i = 0; i < 23; ++i) click("talon");
    EXPECT_EQ(pile("talon").count, 0);
    EXPECT_EQ(pile("abwurf").count, 24);
    click("talon"); // the empty stock takes the waste back, in its first order
    EXPECT_EQ(pile("abwurf").count, 0);
    ASSERT_EQ(pile("talon").count, 24);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(pile("talon").cards[i].value, dealt.cards[i].value) << i;
    EXPECT_EQ(pile("talon").redeals, -1);
}

TEST_F(ShippedPlayTest, KlondikeWithThreeCardsDealsThree) {
    ASSERT_NO_FATAL_FAILURE(load("klondike.xml", 2));
    click("talon");
    EXPECT_EQ(pile("talon").count, 21);
    EXPECT_EQ(pile("abwurf").count, 3);
    EXPECT_EQ(pile("abwurf").visible, 3);
}

TEST_F(ShippedPlayTest, KlondikeTurnsUpTheCardLeftOnTop) {
    // Find a deal whose second row can give its top card to another row or a
    // foundation: the card below it then lies face up.
    for (double seed = 1; seed < 200; ++seed) {
        ASSERT_NO_FATAL_FAILURE(load("klondike.xml", 1, seed));
        CardPosition card = top("r2");
        for (const char* to : {"g1", "r1", "r3", "r4", "r5", "r6", "r7"}) {
            if (drop(card, to) != -1) continue;
            EXPECT_EQ(pile("r2").count, 1);
            EXPECT_NE(pile("r2").cards[0].state, faceDown);
            EXPECT_EQ(engine.undoAvailable, 0);
            return;
        }
    }
    FAIL() << "no deal with a move from the second row";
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
