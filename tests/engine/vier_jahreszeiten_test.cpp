// Vier Jahreszeiten and its house rules: stock and waste that change roles,
// foundations that take their direction from the second card, emptied rows
// that are filled at once, and the end value that every foundation shows
// under its first one.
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

// The card of a suit and value, named as the rule tests name it.
std::string cardName(int32_t suit, int32_t value) {
    return cardName(makeCard(suit, value));
}

int32_t above(int32_t value) {
    return value == 14 ? 2 : value + 1;
}

int32_t below(int32_t value) {
    return value == 2 ? 14 : value - 1;
}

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
            EXPECT_EQ(checkMove(from, onto), 0) << pile << (exchanged ? " after" : " before");
        }
        putCards("talon", {});
        press("talon");
    }
}

// ---- chosen direction -------------------------------------------------------

// Vier Jahreszeiten, third rule set: the second card on any foundation, one
// above or one below the base, makes every foundation build that way; going
// down, a foundation ends one above the base instead of one below it. Undo
// cannot bring the open direction back: with it another foundation could
// start the other way.
TEST_F(ChangingRules, VierJahreszeitenTakesTheDirectionFromTheSecondCard) {
    for (bool upwards : {true, false}) {
        loadShipped("vier_jahreszeiten.xml", 3);
        int32_t base = engine.randomValue;
        int32_t suit = engine.randomSuit;
        ASSERT_EQ(pileCards(ruletest::pileNamed("g1")), Cards{cardName(suit, base)});
        for (int r = 1; r <= 5; ++r) putCards("r" + std::to_string(r), {});
        int32_t second = upwards ? above(base) : below(base);
        int32_t third = upwards ? above(second) : below(second);
        putCards("r1", {cardName(suit, second)});
        putCards("r2", {cardName(suit, third)});
        putCards("r3", {cardName(suit, upwards ? below(base) : above(base))});

        EXPECT_EQ(drop("r1", 0, "g1"), -1) << upwards;
        EXPECT_EQ(engine.undoAvailable, 0) << upwards;
        for (const char* foundation : {"g1", "g2", "g3", "g4"}) {
            EXPECT_EQ(ruletest::pileNamed(foundation).valueRule, upwards ? "auf" : "ab") << foundation;
            EXPECT_EQ(ruletest::pileNamed(foundation).endValue, upwards ? below(base) : above(base))
                << foundation;
        }
        EXPECT_TRUE(allowed("r2", 0, "g1")) << upwards;
        EXPECT_FALSE(allowed("r3", 0, "g1")) << upwards;
    }
}

// Vier Jahreszeiten, third rule set: once the direction is set, later
// foundations follow it: their second card changes nothing and can be taken
// back, and a card the other way does not fit.
TEST_F(ChangingRules, VierJahreszeitenSetsTheDirectionOnce) {
    for (bool upwards : {true, false}) {
        loadShipped("vier_jahreszeiten.xml", 3);
        int32_t base = engine.randomValue;
        int32_t suit = engine.randomSuit;
        int32_t other = suit % 4 + 1;
        int32_t next = upwards ? above(base) : below(base);
        int32_t against = upwards ? below(base) : above(base);
        for (int r = 1; r <= 5; ++r) putCards("r" + std::to_string(r), {});
        putCards("r1", {cardName(suit, next)});
        putCards("r2", {cardName(other, base)});
        putCards("r3", {cardName(other, next)});
        putCards("r4", {cardName(other, against)});
        ASSERT_EQ(drop("r1", 0, "g1"), -1) << upwards;
        EXPECT_EQ(drop("r2", 0, "g2"), 0) << upwards;
        EXPECT_FALSE(allowed("r4", 0, "g2")) << upwards;
        EXPECT_EQ(drop("r3", 0, "g2"), 0) << upwards;
        EXPECT_EQ(engine.undoAvailable, 1) << upwards;
        EXPECT_EQ(ruletest::pileNamed("g2").valueRule, upwards ? "auf" : "ab") << upwards;
        EXPECT_EQ(ruletest::pileNamed("g3").endValue, against) << upwards;
    }
}

// ---- rows filled at once ---------------------------------------------------

// Vier Jahreszeiten with rows to be filled at once: a row emptied by a move is
// stopped, nothing but a card into it is allowed until it is filled, by the
// waste's top card or by a click on the stock, which fills the empty rows before
// it deals to the waste; another row may not fill it. The other rule set leaves
// an empty row to the player.
TEST_F(ShippedRules, VierJahreszeitenFillsAnEmptiedRowAtOnce) {
    for (int32_t ruleSet : {1, 2}) {
        const bool atOnce = ruleSet == 2;
        for (bool byStock : {false, true}) {
            loadShipped("vier_jahreszeiten.xml", ruleSet);
            // Cards clear of the base value, on which no row may end.
            int32_t base = ruletest::pileNamed("g1").startValue;
            bool low = base < 3 || base > 5;
            const std::string lower = low ? "3" : "8", middle = low ? "4" : "9", upper = low ? "5" : "10";
            putCards("r1", {"Herz " + middle});
            putCards("r2", {"Pik " + upper});
            putCards("abwurf", {"Karo " + lower});
            putCards("talon", {"v Kreuz " + lower, "v Herz " + lower});
            CardPosition from = topOf("r1");
            CardPosition onto = topOf("r2");
            ASSERT_EQ(makeMove(from, onto), -1) << ruleSet;
            EXPECT_EQ(engine.stopFlags, atOnce ? static_cast<int32_t>(flagStopped) : 0) << ruleSet;
            EXPECT_EQ(getPileAttribute(pileIndex("r1"), "gestoppt", ""), atOnce ? "ja" : "nein") << ruleSet;

            // The waste's card fits the row it came onto, but while r1 waits only r1 takes a card.
            CardPosition waste = topOf("abwurf");
            CardPosition elsewhere = topOf("r2");
            EXPECT_EQ(checkMove(waste, elsewhere), atOnce ? 0 : -1) << ruleSet;
            CardPosition rowCard = topOf("r3");
            CardPosition gap{pileIndex("r1"), 0, {}};
            EXPECT_EQ(checkMove(rowCard, gap), atOnce ? 0 : -1) << ruleSet;
            if (byStock) {
                CardPosition stock = topOf("talon");
                CardPosition chosenByRules;
                clickMove(stock, chosenByRules, -1);
                EXPECT_EQ(pileCards(ruletest::pileNamed("r1")), atOnce ? Cards{"Herz " + lower} : Cards{})
                    << ruleSet;
                EXPECT_EQ(pileCards(ruletest::pileNamed("abwurf")).back(),
                          (atOnce ? "Kreuz " : "Herz ") + lower)
                    << ruleSet;
            } else {
                EXPECT_EQ(makeMove(waste, gap), -1) << ruleSet;
                EXPECT_EQ(pileCards(ruletest::pileNamed("r1")), Cards{"Karo " + lower}) << ruleSet;
            }
            EXPECT_EQ(engine.stopFlags, 0) << ruleSet << " " << byStock;
        }
    }
    // Once stock and waste are gone, nothing is owed to an empty row any more,
    // and the rows may fill it.
    for (bool wasteLeft : {false, true}) {
        loadShipped("vier_jahreszeiten.xml", 2);
        int32_t base = ruletest::pileNamed("g1").startValue;
        bool low = base < 3 || base > 5;
        putCards("r1", {low ? "Herz 4" : "Herz 9"});
        putCards("r2", {low ? "Pik 5" : "Pik 10"});
        putCards("talon", {});
        putCards("abwurf", wasteLeft ? Cards{"Karo 2"} : Cards{});
        CardPosition from = topOf("r1");
        CardPosition onto = topOf("r2");
        ASSERT_EQ(makeMove(from, onto), -1);
        ASSERT_EQ(engine.stopFlags, static_cast<int32_t>(flagStopped));
        CardPosition laid = topOf("r2");
        EXPECT_EQ(runRules(eventLaid, laid, from, -1), wasteLeft ? 0 : -1) << wasteLeft;
        EXPECT_EQ(engine.stopFlags, wasteLeft ? static_cast<int32_t>(flagStopped) : 0) << wasteLeft;
        EXPECT_EQ(getPileAttribute(pileIndex("r1"), "gestoppt", ""), wasteLeft ? "ja" : "nein") << wasteLeft;
        CardPosition rowCard = topOf("r3");
        CardPosition gap{pileIndex("r1"), 0, {}};
        EXPECT_EQ(checkMove(rowCard, gap), wasteLeft ? 0 : -1) << wasteLeft;
    }
}

// ---- shown end ------------------------------------------------------------

// Vier Jahreszeiten shows under its first foundation the value every
// foundation ends with, and the text follows the end value when the third rule
// set turns the foundations downwards.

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
    ASSERT_EQ(dropRun({::pileNamed("r1"), 0, second}, {g1, 1, {}}).moved, -1);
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
