// Shipped variants whose records change how a pile takes or shows its cards
// once the table calls for it: a Yukon row that has turned up its last hidden
// card takes a king under its bottom card, and the Pyramide waste fans out
// once the talon has gone through for the last time. Each test plays the action that makes the
// record fire, then tries what the changed pile now allows or shows, also by
// the rule set without the change.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "moves.h"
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
        walk = 0;
        CardPosition source{pileIndex(from), fromSlot, pileNamed(from).cards[static_cast<size_t>(fromSlot)]};
        if (canPickUp(source) != -1) return false;
        CardPosition target{pileIndex(onto), ontoSlot, pileNamed(onto).cards[static_cast<size_t>(ontoSlot)]};
        if (tryMove(source, target, -1, 1, -1, 0, 0) != -1) return false;
        walk = runRules(24, target, source, -1);
        return true;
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

// Yukon, third rule set: the row that turns up its last hidden card takes a
// king, with all that lies on it, under its bottom card, and from then on
// takes cards only at its two ends. A row above a hidden card takes nothing
// under it, and by the first rule set no row does.
TEST_F(EndsAndFans, YukonKingSlidesUnderARowWithoutHiddenCards) {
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
TEST_F(EndsAndFans, YukonOpenRowTakesCardsAtItsEndsOnly) {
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

} // namespace
