// Stock and waste of Vier Jahreszeiten that change roles: whichever of the two
// lies face down gives cards, and once it is used up the two exchange faces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_loop.h"
#include "moves.h"
#include "pile_attributes.h"
#include "rule_test_support.h"
#include "table.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;

Cards namesOf(const Pile& pile) {
    Cards names;
    for (int32_t i = 0; i < pile.count; ++i) {
        const Card& card = pile.cards[static_cast<size_t>(i)];
        names.push_back(std::string(suitNames[card.suit]) + " " + valueNames[card.value]);
    }
    return names;
}

class ExchangedRoles : public ShippedRules {
  protected:
    void SetUp() override {
        ShippedRules::SetUp();
        loadShipped("vier_jahreszeiten.xml", 4);
        putCards("talon", {"v Kreuz 4", "v Herz 9"});
        putCards("abwurf", {"Pik 3"});
    }
    std::string face(const char* id) { return getPileAttribute(pileIndex(id), "sicht", ""); }
};

TEST_F(ExchangedRoles, TheFaceDownPileGivesItsTopCardFaceUp) {
    ASSERT_EQ(press("talon"), -1);
    EXPECT_EQ(namesOf(pileNamed("abwurf")), (Cards{"Pik 3", "Herz 9"}));
    EXPECT_EQ(namesOf(pileNamed("talon")), Cards{"Kreuz 4"});
    // The waste gives nothing by a click: a press on it is free for a drag.
    EXPECT_EQ(press("abwurf"), 0);
    EXPECT_EQ(canPickUp({pileIndex("abwurf"), 1, pileNamed("abwurf").cards[1]}), -1);
}

// The used-up stock and the waste exchange faces; the waste, as it lies, is
// the stock now, and its top card, the last one laid, comes first.
TEST_F(ExchangedRoles, AnEmptyStockAndTheWasteChangeRolesOnce) {
    putCards("talon", {});
    ASSERT_EQ(press("talon"), -1);
    EXPECT_EQ(face("talon"), "offen");
    EXPECT_EQ(face("abwurf"), "verdeckt");
    EXPECT_EQ(namesOf(pileNamed("abwurf")), Cards{"Pik 3"});
    EXPECT_EQ(canPickUp(topOf("abwurf")), 0) << "a face-down pile gives no card to the hand";

    putCards("abwurf", {"Herz 2", "Pik 3"});
    ASSERT_EQ(press("abwurf"), -1);
    EXPECT_EQ(namesOf(pileNamed("talon")), Cards{"Pik 3"});
    EXPECT_EQ(press("talon"), 0) << "the new waste gives nothing by a click";
    ASSERT_EQ(press("abwurf"), -1);
    EXPECT_EQ(namesOf(pileNamed("talon")), (Cards{"Pik 3", "Herz 2"}));

    // A second exchange is not granted: the stock stays spent.
    EXPECT_EQ(press("abwurf"), 0);
    EXPECT_EQ(face("abwurf"), "verdeckt");
    EXPECT_EQ(face("talon"), "offen");
}

TEST_F(ExchangedRoles, BackspaceTakesTheExchangeBack) {
    putCards("talon", {});
    ASSERT_EQ(press("talon"), -1);
    undoMove();
    EXPECT_EQ(face("talon"), "verdeckt");
    EXPECT_EQ(face("abwurf"), "offen");
    EXPECT_EQ(press("abwurf"), 0);
    ASSERT_EQ(press("talon"), -1) << "the exchange may be made again";
    EXPECT_EQ(face("abwurf"), "verdeckt");
}

// Neither pile takes a card from the hand, whichever role it plays.
TEST_F(ExchangedRoles, NoRowCardIsLaidOnStockOrWaste) {
    putCards("r1", {"Karo 5"});
    for (bool exchanged : {false, true}) {
        for (const char* pile : {"talon", "abwurf"}) {
            CardPosition from = topOf("r1");
            from.card = pileNamed("r1").cards[0];
            CardPosition onto = topOf(pile);
            EXPECT_EQ(tryMove(from, onto, 0, 1, -1, 0, 0), 0) << pile << (exchanged ? " after" : " before");
        }
        putCards("talon", {});
        press("talon");
    }
}

} // namespace
