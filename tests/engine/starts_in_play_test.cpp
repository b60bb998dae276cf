// Shipped patiences whose piles learn in play what may start them or what
// refills them: the first foundation card chosen by the player sets the start
// of the foundations not yet begun, an emptied row keeps the suit of its last
// card, and a refill list that runs dry is handed on once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_loop.h"
#include "moves.h"
#include "rule_test_support.h"
#include "table.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;

class StartsInPlay : public ShippedRules {
  protected:
    // A drop of a pile's top card onto another pile, rules included, then the
    // walk that follows a laid card; false when the drop is refused.
    bool drop(const std::string& from, const std::string& onto) {
        CardPosition source = topOf(from);
        CardPosition target = topOf(onto);
        if (target.position < 0) target.position = 0;
        if (makeMove(source, target) == 0) return false;
        CardPosition laid = topOf(onto);
        runRules(eventLaid, laid, source, -1);
        return true;
    }
    bool allowed(const std::string& from, const std::string& onto) {
        CardPosition source = topOf(from);
        CardPosition target = topOf(onto);
        if (target.position < 0) target.position = 0;
        return checkMove(source, target) == -1;
    }
    std::string startOf(const std::string& id) { return getPileAttribute(pileIndex(id), "folgestart", ""); }
};

// Schachbrett: any card may begin the first foundation; its value then begins
// every other one, in any suit, and later foundation cards change nothing.
TEST_F(StartsInPlay, SchachbrettTakesTheBaseFromTheFirstFoundationCard) {
    const char* firsts[] = {"Herz 7", "Kreuz K", "Pik A"};
    for (const char* first : firsts) {
        loadShipped("schachbrett.xml", 1);
        for (const char* row : {"l1", "l2", "l3", "l4", "l5", "r1", "r2", "r3", "r4", "r5"})
            putCards(row, {});
        Card chosen = parseCardSpec(first);
        std::string value = valueNames[chosen.value];
        Card next = chosen;
        next.value = static_cast<int8_t>(chosen.value == 14 ? 2 : chosen.value + 1);
        std::string nextName = std::string(suitNames[next.suit]) + " " + valueNames[next.value];
        std::string otherSuit = chosen.suit == 4 ? "Herz" : "Pik";
        putCards("l1", {"Karo 2", first});
        putCards("l2", {nextName});
        putCards("r1", {otherSuit + " " + valueNames[next.value]});
        putCards("r2", {otherSuit + " " + value});
        EXPECT_EQ(startOf("g1"), "frei") << first;
        EXPECT_FALSE(fitsAutoRule(topOf("l1"), pileIndex("g3"))) << first;

        ASSERT_TRUE(drop("l1", "g3")) << first;
        EXPECT_EQ(pileCards(pileNamed("g3")), Cards{first});
        for (const char* foundation : {"g1", "g2", "g3", "g4"}) {
            EXPECT_EQ(startOf(foundation), value) << first << " " << foundation;
            EXPECT_TRUE(engine.piles[pileIndex(foundation)].flags & flagAutoTarget) << foundation;
        }
        EXPECT_FALSE(allowed("r1", "g1")) << first;
        EXPECT_TRUE(allowed("r2", "g1")) << first;

        // The next card of the suit goes on top; the other foundations keep
        // the base of the first card.
        ASSERT_TRUE(drop("l2", "g3")) << first;
        EXPECT_EQ(pileNamed("g3").count, 2) << first;
        EXPECT_EQ(startOf("g1"), value) << first;
        EXPECT_FALSE(allowed("r1", "g1")) << first;
        EXPECT_TRUE(allowed("r2", "g1")) << first;
    }
}

// Taking the first foundation card back frees the choice again.
TEST_F(StartsInPlay, SchachbrettUndoFreesTheBaseAgain) {
    loadShipped("schachbrett.xml", 1);
    for (const char* row : {"l1", "l2", "l3", "l4", "l5", "r1", "r2", "r3", "r4", "r5"}) putCards(row, {});
    putCards("l1", {"Karo 9"});
    putCards("r1", {"Kreuz 4"});
    ASSERT_TRUE(drop("l1", "g1"));
    EXPECT_FALSE(allowed("r1", "g2"));
    EXPECT_EQ(engine.undoAvailable, 1);
    undoMove();
    EXPECT_EQ(pileCards(pileNamed("l1")), Cards{"Karo 9"});
    EXPECT_EQ(pileNamed("g1").count, 0);
    EXPECT_EQ(startOf("g2"), "frei");
    EXPECT_TRUE(allowed("r1", "g2"));
}

// Schachbrett, house rule: a row that gives away its last card takes only
// cards of that card's suit from then on, also when the card went to begin the
// foundations; by the first rule set an empty row takes any card.
TEST_F(StartsInPlay, SchachbrettRowsKeepTheSuitOfTheirLastCard) {
    struct Case {
        int32_t ruleSet;
        const char* emptiedRow;
        const char* leftFor;
    };
    const Case cases[] = {{1, "l3", "r2"}, {2, "l3", "r2"}, {1, "l3", "g2"}, {2, "l3", "g2"}};
    for (const Case& c : cases) {
        loadShipped("schachbrett.xml", c.ruleSet);
        for (const char* row : {"l1", "l2", "l3", "l4", "l5", "r1", "r2", "r3", "r4", "r5"})
            putCards(row, {});
        putCards("l3", {"Karo 5"});
        putCards("r2", {"Karo 6"});
        putCards("r4", {"Pik 9"});
        putCards("r5", {"Kreuz 8", "Karo B"});
        ASSERT_TRUE(drop(c.emptiedRow, c.leftFor)) << c.ruleSet << " " << c.leftFor;
        EXPECT_EQ(pileNamed(c.leftFor).count, c.leftFor == std::string("r2") ? 2 : 1) << c.ruleSet;
        EXPECT_EQ(pileNamed(c.emptiedRow).count, 0);
        EXPECT_EQ(startOf(c.emptiedRow), c.ruleSet == 2 ? "Karo" : "frei") << c.ruleSet << " " << c.leftFor;
        EXPECT_EQ(allowed("r4", c.emptiedRow), c.ruleSet == 1) << c.ruleSet << " " << c.leftFor;
        EXPECT_TRUE(allowed("r5", c.emptiedRow)) << c.ruleSet << " " << c.leftFor;
        undoMove();
        EXPECT_EQ(pileCards(pileNamed(c.emptiedRow)), Cards{"Karo 5"}) << c.ruleSet << " " << c.leftFor;
        EXPECT_EQ(startOf(c.emptiedRow), "frei") << c.ruleSet << " " << c.leftFor;
    }
    // A move the row's card may not make leaves the row as it was.
    loadShipped("schachbrett.xml", 2);
    for (const char* row : {"l1", "l2", "l3", "l4", "l5", "r1", "r2", "r3", "r4", "r5"}) putCards(row, {});
    putCards("l3", {"Karo 5"});
    putCards("r4", {"Pik 9"});
    EXPECT_FALSE(drop("l3", "r4"));
    EXPECT_EQ(pileCards(pileNamed("l3")), Cards{"Karo 5"});
    EXPECT_EQ(startOf("l3"), "frei");
}

// Canfield hands its rows' refills from the used-up reserve to the waste once:
// a later move that refills nothing is undone by Backspace as any move is.
TEST_F(StartsInPlay, CanfieldHandsTheRefillsToTheWasteOnce) {
    loadShipped("canfield.xml", 1);
    putCards("reserve", {"Karo 9"});
    putCards("abwurf", {"Kreuz 2", "Karo K"});
    putCards("t1", {"Pik 5"});
    putCards("t2", {"Kreuz 10", "Herz 4"});
    putCards("t3", {"Herz 6"});
    putCards("t4", {"Kreuz B"});

    ASSERT_TRUE(drop("t1", "t3"));
    EXPECT_EQ(pileCards(pileNamed("t1")), Cards{"Karo 9"});
    for (const char* row : {"t1", "t2", "t3", "t4"})
        EXPECT_EQ(getPileAttribute(pileIndex(row), "fuellen", ""), "abwurf") << row;

    ASSERT_TRUE(drop("t2", "t3"));
    EXPECT_EQ(pileCards(pileNamed("t3")), (Cards{"Herz 6", "Pik 5", "Herz 4"}));
    undoMove();
    EXPECT_EQ(pileCards(pileNamed("t2")), (Cards{"Kreuz 10", "Herz 4"}));
    EXPECT_EQ(pileCards(pileNamed("t3")), (Cards{"Herz 6", "Pik 5"}));
}

// Canfield's rows refill from the reserve; once the reserve is used up, the
// waste fills an emptied row instead.
TEST_F(ShippedRules, CanfieldRowsRefillFromTheWasteOnceTheReserveIsGone) {
    loadShipped("canfield.xml", 1);
    putCards("reserve", {"Karo 9"});
    putCards("abwurf", {"Kreuz 2", "Karo K"});
    putCards("t1", {"Pik 5"});
    putCards("t2", {"Karo 4"});
    putCards("t3", {"Herz 6"});
    putCards("t4", {"Kreuz B"});

    CardPosition five = topOf("t1");
    CardPosition onSix = topOf("t3");
    ASSERT_EQ(makeMove(five, onSix), -1);
    EXPECT_EQ(pileCards(pileNamed("t1")), Cards{"Karo 9"});
    EXPECT_EQ(pileNamed("reserve").count, 0);
    EXPECT_EQ(getPileAttribute(pileIndex("t2"), "fuellen", ""), "reserve");
    CardPosition laid = topOf("t3");
    runRules(eventLaid, laid, five, -1);
    for (const char* row : {"t1", "t2", "t3", "t4"})
        EXPECT_EQ(getPileAttribute(pileIndex(row), "fuellen", ""), "abwurf") << row;

    CardPosition four = topOf("t2");
    CardPosition onFive = topOf("t3");
    ASSERT_EQ(makeMove(four, onFive), -1);
    EXPECT_EQ(pileCards(pileNamed("t2")), Cards{"Karo K"});
    EXPECT_EQ(pileCards(pileNamed("abwurf")), Cards{"Kreuz 2"});
}

} // namespace
