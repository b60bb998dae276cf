// The cell games (FreeCell, FreeCell-Stufen, Eight Off): cells that take one
// card and give it back, aces played home, and what the player's own buttons
// and keys do there: the middle button that fills a free cell, and the switch
// that stops a foundation taking sent cards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main_loop.h"
#include "moves.h"
#include "play_support.h"
#include "rule_test_support.h"
#include "shipped_table_support.h"
#include "table.h"

namespace {

using Cards = std::vector<std::string>;
using ruletest::putCards;
using ruletest::ShippedRules;
using shippedtable::ShippedPlayTest;

TEST_F(ShippedPlayTest, FreeCellCellsTakeOneCardAndGiveItBack) {
    ASSERT_NO_FATAL_FAILURE(load("freecell.xml", 1));
    CardPosition card = top("r1");
    ASSERT_EQ(drop(card, "z1"), -1);
    EXPECT_EQ(pile("z1").count, 1);
    EXPECT_EQ(drop(top("r2"), "z1"), 0); // a cell holds one card
    CardPosition inCell = top("z1");
    EXPECT_EQ(canPickUp(inCell), -1);
    EXPECT_EQ(drop(inCell, "z2"), -1);
    EXPECT_EQ(pile("z1").count, 0);
    EXPECT_EQ(pile("z2").count, 1);
    // In the classic rules only a row's top card moves.
    CardPosition below{pileNamed("r3"), pile("r3").count - 2, pile("r3").cards[pile("r3").count - 2]};
    EXPECT_EQ(canPickUp(below), 0);
}

TEST_F(ShippedPlayTest, FreeCellAcesGoToTheFoundationsAndScore) {
    for (double seed = 1; seed < 200; ++seed) {
        ASSERT_NO_FATAL_FAILURE(load("freecell.xml", 1, seed));
        for (int row = 1; row <= 8; ++row) {
            CardPosition card = top("r" + std::to_string(row));
            if (card.card.value != 14) continue;
            int32_t g1 = pileNamed("g1");
            EXPECT_EQ(fitsAutoRule(card, g1), -1);
            ASSERT_EQ(drop(card, "g1"), -1);
            EXPECT_EQ(engine.points, 1);
            EXPECT_EQ(engine.undoAvailable, 1);
            return;
        }
    }
    FAIL() << "no deal with an ace on top of a row";
}

// On the first two levels of FreeCell-Stufen the middle button puts a row's top
// card into the first free cell; from level 3 on it does nothing.
TEST_F(ShippedRules, FreeCellStufenMiddleButtonFillsAFreeCellOnTheLowLevels) {
    struct Case {
        int32_t level;
        Cards cells; // z1 before the press
        Cards row;   // r1 after it
        Cards z1, z2;
    };
    const Case cases[] = {
        {1, {}, {"Pik 9"}, {"Herz 5"}, {}},
        {2, {"Kreuz K"}, {"Pik 9"}, {"Kreuz K"}, {"Herz 5"}},
        {3, {}, {"Pik 9", "Herz 5"}, {}, {}},
        {4, {}, {"Pik 9", "Herz 5"}, {}, {}},
    };
    for (const Case& c : cases) {
        loadShipped("freecell_stufen.xml", 0, c.level);
        putCards("r1", {"Pik 9", "Herz 5"});
        putCards("z1", c.cells);
        if (c.level <= 2) putCards("z2", {});
        EXPECT_NE(press("r1", eventMiddleButton), 0) << "level " << c.level;
        EXPECT_EQ(pileCards(ruletest::pileNamed("r1")), c.row) << "level " << c.level;
        EXPECT_EQ(pileCards(ruletest::pileNamed("z1")), c.z1) << "level " << c.level;
        if (c.level <= 2) {
            EXPECT_EQ(pileCards(ruletest::pileNamed("z2")), c.z2) << "level " << c.level;
        }
    }
    // The left and the right button are not answered by the rule.
    loadShipped("freecell_stufen.xml", 0, 1);
    putCards("r1", {"Pik 9", "Herz 5"});
    EXPECT_EQ(press("r1", eventLeftButton), 0);
    EXPECT_EQ(press("r1", eventRightButton), 0);
}

class ShippedSwitches : public InStageFolder {
  protected:
    void script(const std::string& text) { ASSERT_TRUE(plat::memory::loadScript(text)); }
    void playUntil(double ms) {
        while (plat::memory::virtualMs() < ms) mainLoopRound();
    }
    void rightClick(const std::string& id) {
        double ms = plat::memory::virtualMs() + 10;
        script(clickScript(ms, pixelOfTop(pileNamed(id)), 2));
        playUntil(ms + 10);
    }
    void key(const std::string& name) {
        double ms = plat::memory::virtualMs() + 10;
        script(std::to_string(static_cast<int>(ms)) + " key " + name + "\n");
        playUntil(ms + 10);
    }
};

// In Eight Off a right click on a foundation switches sending cards there with
// the right button and the key A off, and the next one on again.
TEST_F(ShippedSwitches, EightOffFoundationsStopAndStartTakingSentCards) {
    ASSERT_NO_FATAL_FAILURE(startShippedTable("eight_off", 0, 7));
    setCards("r1", {cardOf("Pik 9"), cardOf("Herz 2"), cardOf("Herz A")});
    for (const char* id : {"g1", "g2", "g3", "g4"}) setCards(id, {});
    refreshTable();
    redrawTable(0);

    rightClick("g3");
    key("A");
    rightClick("r1");
    EXPECT_EQ(cardsOf("r1"), (Cards{"Pik 9", "Herz 2", "Herz A"}));
    for (const char* id : {"g1", "g2", "g3", "g4"}) EXPECT_EQ(cardsOf(id), Cards{}) << id;

    rightClick("g1");
    rightClick("r1");
    EXPECT_EQ(cardsOf("g1"), (Cards{"Herz A"}));
    key("A");
    Cards hearts = cardsOf("g1");
    ASSERT_GE(hearts.size(), 2u);
    EXPECT_EQ(hearts[1], "Herz 2");
    EXPECT_EQ(cardsOf("r1"), (Cards{"Pik 9"}));
}

} // namespace
