// Vier Jahreszeiten and its house rules: stock and waste that change roles,
// and the end value that every foundation shows under its first one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main_loop.h"
#include "moves.h"
#include "pile_attributes.h"
#include "play_support.h"
#include "rule_test_support.h"
#include "rules.h"
#include "table.h"

namespace {

using namespace ruletest;

// The rule tests' pileNamed gives a pile, the engine's its index: each part
// names the one it means.

using Cards = std::vector<std::string>;

// ---- exchanged roles --------------------------------------------------------

// Stock and waste of Vier Jahreszeiten that change roles: whichever of the two
// lies face down gives cards, and once it is used up the two exchange faces.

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
    EXPECT_EQ(namesOf(ruletest::pileNamed("abwurf")), (Cards{"Pik 3", "Herz 9"}));
    EXPECT_EQ(namesOf(ruletest::pileNamed("talon")), Cards{"Kreuz 4"});
    // The waste gives nothing by a click: a press on it is free for a drag.
    EXPECT_EQ(press("abwurf"), 0);
    EXPECT_EQ(canPickUp({pileIndex("abwurf"), 1, ruletest::pileNamed("abwurf").cards[1]}), -1);
}

// The used-up stock and the waste exchange faces; the waste, as it lies, is
// the stock now, and its top card, the last one laid, comes first.
TEST_F(ExchangedRoles, AnEmptyStockAndTheWasteChangeRolesOnce) {
    putCards("talon", {});
    ASSERT_EQ(press("talon"), -1);
    EXPECT_EQ(face("talon"), "offen");
    EXPECT_EQ(face("abwurf"), "verdeckt");
    EXPECT_EQ(namesOf(ruletest::pileNamed("abwurf")), Cards{"Pik 3"});
    EXPECT_EQ(canPickUp(topOf("abwurf")), 0) << "a face-down pile gives no card to the hand";

    putCards("abwurf", {"Herz 2", "Pik 3"});
    ASSERT_EQ(press("abwurf"), -1);
    EXPECT_EQ(namesOf(ruletest::pileNamed("talon")), Cards{"Pik 3"});
    EXPECT_EQ(press("talon"), 0) << "the new waste gives nothing by a click";
    ASSERT_EQ(press("abwurf"), -1);
    EXPECT_EQ(namesOf(ruletest::pileNamed("talon")), (Cards{"Pik 3", "Herz 2"}));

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
            from.card = ruletest::pileNamed("r1").cards[0];
            CardPosition onto = topOf(pile);
            EXPECT_EQ(tryMove(from, onto, 0, 1, -1, 0, 0), 0) << pile << (exchanged ? " after" : " before");
        }
        putCards("talon", {});
        press("talon");
    }
}

// ---- shown end ------------------------------------------------------------

// Vier Jahreszeiten shows under its first foundation the value every
// foundation ends with, and the text follows the end value when the third rule
// set turns the foundations downwards.

int32_t above(int32_t value) {
    return value == 14 ? 2 : value + 1;
}

int32_t below(int32_t value) {
    return value == 2 ? 14 : value - 1;
}

// The pixels of the strip under a pile's card, where a text under the pile
// stands, centred on it.
std::vector<uint32_t> stripUnder(int32_t p) {
    const Pile& pile = engine.piles[p];
    int32_t u = engine.unit;
    std::vector<uint32_t> pixels;
    for (int32_t y = (pile.gridY + 6) * u; y < (pile.gridY + 9) * u; ++y)
        for (int32_t x = (pile.gridX - 9) * u; x < (pile.gridX + 13) * u; ++x)
            pixels.push_back(plat::readPixel(plat::visiblePage(), x, y));
    return pixels;
}

bool holdsText(const std::vector<uint32_t>& pixels) {
    return std::count(pixels.begin(), pixels.end(), 0x000000u) > 20;
}

using ShownEnd = InStageFolder;

// The first foundation's second card, one above or one below its base.
void layTheSecondCard(bool upwards) {
    int32_t g1 = ::pileNamed("g1");
    const Card base = engine.piles[g1].cards[0];
    Card second = base;
    second.value = static_cast<int8_t>(upwards ? above(base.value) : below(base.value));
    setCards("r1", {second});
    CardPosition source{::pileNamed("r1"), 0, second};
    CardPosition target{g1, 1, {}};
    ASSERT_EQ(tryMove(source, target, -1, 1, -1, 0, 0), -1);
    CardPosition laid{g1, 1, engine.piles[g1].cards[1]};
    runRules(24, laid, source, -1);
    redrawTable(0);
}

TEST_F(ShownEnd, VierJahreszeitenShowsWhereTheFoundationsEnd) {
    for (int32_t ruleSet : {1, 3}) {
        ASSERT_NO_FATAL_FAILURE(startShippedTable("vier_jahreszeiten", ruleSet, 1));
        int32_t g1 = ::pileNamed("g1");
        std::vector<uint32_t> shown = stripUnder(g1);
        EXPECT_TRUE(holdsText(shown)) << ruleSet;
        EXPECT_EQ(getPileAttribute(g1, "folgeende", ""), valueNames[below(engine.randomValue)]);

        // The same end value draws the same text; another one another text.
        engine.piles[g1].endValue = static_cast<int8_t>(above(engine.randomValue));
        redrawTable(0);
        EXPECT_NE(stripUnder(g1), shown) << ruleSet;
        engine.piles[g1].endValue = static_cast<int8_t>(below(engine.randomValue));
        redrawTable(0);
        EXPECT_EQ(stripUnder(g1), shown) << ruleSet;
    }
}

TEST_F(ShownEnd, VierJahreszeitenShowsTheEndOfTheChosenDirection) {
    for (bool upwards : {true, false}) {
        ASSERT_NO_FATAL_FAILURE(startShippedTable("vier_jahreszeiten", 3, 1));
        int32_t g1 = ::pileNamed("g1");
        std::vector<uint32_t> before = stripUnder(g1);
        ASSERT_NO_FATAL_FAILURE(layTheSecondCard(upwards));
        EXPECT_EQ(engine.piles[g1].endValue, upwards ? below(engine.randomValue) : above(engine.randomValue));
        std::vector<uint32_t> after = stripUnder(g1);
        EXPECT_TRUE(holdsText(after)) << upwards;
        EXPECT_EQ(after == before, upwards) << upwards;
    }
}

} // namespace
