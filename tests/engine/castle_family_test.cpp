// The castle family: Belagerte Burg and its house rules, each tried on the
// shipped description (a base value or a base card chosen by a click or taken
// from the first foundation card, rows that keep the order they lie in, rows
// that build by two and runs that arrive turned over), and Schachbrett, whose
// first foundation card sets the base of all and whose emptied rows may keep
// the suit of their last card.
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

// The move check for the top card of one pile laid on another: doit 0 only
// tests, -1 moves. Unlike a drop it walks no rules afterwards.
int32_t layTop(const std::string& from, const std::string& onto, int32_t doit = 0) {
    CardPosition source = topOf(from);
    source.card = pileNamed(from).cards[static_cast<size_t>(source.position)];
    CardPosition target = topOf(onto);
    if (target.position < 0) target.position = 0;
    return doit != 0 ? makeMove(source, target) : checkMove(source, target);
}

// ---- chosen base card -------------------------------------------------------

// A base card chosen by a click: the clicked card, wherever it lies in its
// row, is the one card the castle's top foundation begins with; the other
// three foundations wait until it lies there and then take its value.

class ChosenBaseCard : public ShippedPlay {
  protected:
    void SetUp() override {
        ShippedPlay::SetUp();
        loadShipped("belagerte_burg.xml", 6);
        for (const char* row : {"l1", "l2", "l3", "l4", "r1", "r2", "r3", "r4"}) putCards(row, {});
        putCards("l3", {"Pik 5", "Herz 7", "Kreuz 9"});
        putCards("l1", {"Karo 7"});
        putCards("r1", {"Pik 7"});
        putCards("r2", {"Herz 8"});
        putCards("r3", {"Karo 8"});
    }
    // Whether the foundation would take the row's top card, without moving it.
    bool takes(const std::string& onto, const std::string& from) { return layTop(from, onto) != 0; }
};

TEST_F(ChosenBaseCard, NoFoundationTakesACardBeforeTheChoice) {
    for (const char* foundation : {"g1", "g2", "g3", "g4"})
        for (const char* row : {"l1", "r1", "r2"})
            EXPECT_FALSE(takes(foundation, row)) << row << " on " << foundation;
}

// The heart seven under the club nine is clicked: the top foundation now waits
// for that very card, the others for a seven once it lies there. The base card
// itself can go nowhere else, so no foundation waits in vain.
TEST_F(ChosenBaseCard, TheTopFoundationTakesTheClickedCardAndTheOthersWaitForIt) {
    ASSERT_EQ(pressOn("l3", 1), -1);
    EXPECT_EQ(pileCards(pileNamed("l3")), (Cards{"Pik 5", "Herz 7", "Kreuz 9"})) << "the click moves no card";
    EXPECT_EQ(startOf("g1"), "Herz 7");
    for (const char* foundation : {"g2", "g3", "g4"}) EXPECT_EQ(startOf(foundation), "7") << foundation;

    EXPECT_FALSE(takes("g1", "l1")) << "a seven of another suit is not the base card";
    EXPECT_FALSE(takes("g1", "r2")) << "nor is an eight of its suit";
    ASSERT_EQ(drag("l3", "l2"), -1);
    for (const char* foundation : {"g2", "g3", "g4"})
        for (const char* row : {"l3", "l1", "r1"})
            EXPECT_FALSE(takes(foundation, row))
                << row << " on " << foundation << " before the base card lies";

    ASSERT_EQ(drag("l3", "g1"), -1);
    EXPECT_EQ(pileCards(pileNamed("g1")), Cards{"Herz 7"});
    EXPECT_FALSE(takes("g2", "r3")) << "an eight does not begin a foundation";
    EXPECT_EQ(drag("r1", "g3"), -1);
    EXPECT_EQ(drag("l1", "g2"), -1);
    EXPECT_FALSE(takes("g2", "r2")) << "each foundation builds in its own suit";
    EXPECT_EQ(drag("r2", "g1"), -1);
    EXPECT_EQ(drag("r3", "g2"), -1);
    EXPECT_EQ(pileCards(pileNamed("g2")), (Cards{"Karo 7", "Karo 8"}));
}

// Backspace takes the base card back off its foundation, and the others close
// again while the choice stays.
TEST_F(ChosenBaseCard, BackspaceTakesTheBaseCardBackAndTheOthersCloseAgain) {
    ASSERT_EQ(pressOn("l1", 0), -1);
    ASSERT_EQ(drag("l1", "g1"), -1);
    ASSERT_TRUE(takes("g2", "r1"));

    undoMove();
    EXPECT_EQ(pileCards(pileNamed("l1")), Cards{"Karo 7"});
    EXPECT_EQ(startOf("g1"), "Karo 7");
    EXPECT_FALSE(takes("g2", "r1")) << "the others close again while the top one is empty";
    EXPECT_FALSE(takes("g1", "r1"));
    EXPECT_TRUE(takes("g1", "l1"));
}

// Backspace right after the click takes the choice back: another card can be
// chosen, and its suit is the one the top foundation waits for.
TEST_F(ChosenBaseCard, BackspaceTakesTheChoiceBack) {
    ASSERT_EQ(pressOn("l1", 0), -1);
    undoMove();
    EXPECT_EQ(startOf("g1"), "");
    EXPECT_FALSE(takes("g1", "l1"));
    ASSERT_EQ(pressOn("r1", 0), -1);
    EXPECT_EQ(startOf("g1"), "Pik 7");
    EXPECT_TRUE(takes("g1", "r1"));
    EXPECT_FALSE(takes("g1", "l1"));
}

TEST_F(ChosenBaseCard, TheBaseIsChosenOnce) {
    ASSERT_EQ(pressOn("l3", 1), -1);
    EXPECT_EQ(pressOn("r2", 0), 0) << "a second click chooses nothing";
    EXPECT_EQ(startOf("g1"), "Herz 7");
    EXPECT_EQ(startOf("g4"), "7");
}

// The other rule sets know no base card: the lock of the variant is not theirs.
TEST_F(ChosenBaseCard, OnlyTheVariantLocksTheOtherFoundations) {
    loadShipped("belagerte_burg.xml", 4);
    putCards("l1", {"Karo 7"});
    ASSERT_EQ(pressOn("l1", 0), -1);
    EXPECT_TRUE(takes("g2", "l1"));
}

// ---- chosen base ------------------------------------------------------------

// A base value chosen by a click: the clicked card, wherever it lies in its
// row, gives the castle's foundations the value they begin with.

class ChosenBase : public ShippedRules {
  protected:
    void SetUp() override {
        ShippedRules::SetUp();
        loadShipped("belagerte_burg.xml", 4);
        for (const char* row : {"l1", "l2", "l3", "l4", "r1", "r2", "r3", "r4"}) putCards(row, {});
        putCards("l3", {"Pik 5", "Herz 7", "Kreuz 9"});
        putCards("l1", {"Karo 7"});
        putCards("r2", {"Pik 8"});
    }
};

TEST_F(ChosenBase, NoFoundationTakesACardBeforeTheChoice) {
    for (const char* foundation : {"g1", "g2", "g3", "g4"})
        EXPECT_EQ(layTop("l1", foundation, 0), 0) << foundation;
}

// The seven under the nine is clicked: every foundation now begins with a
// seven of any suit; the table itself does not change.
TEST_F(ChosenBase, TheClickedCardGivesEveryFoundationItsValue) {
    ASSERT_EQ(pressOn("l3", 1), -1);
    EXPECT_EQ(pileNamed("l3").count, 3);
    for (const char* foundation : {"g1", "g2", "g3", "g4"}) {
        EXPECT_EQ(startOf(foundation), "7") << foundation;
        EXPECT_EQ(layTop("l1", foundation, 0), -1) << foundation;
        EXPECT_EQ(layTop("r2", foundation, 0), 0) << "an eight on " << foundation;
    }
}

TEST_F(ChosenBase, TheBaseIsChosenOnceAndBackspaceTakesTheChoiceBack) {
    ASSERT_EQ(pressOn("l3", 1), -1);
    EXPECT_EQ(pressOn("r2", 0), 0) << "a second click chooses nothing";
    EXPECT_EQ(startOf("g2"), "7");

    undoMove();
    EXPECT_EQ(startOf("g1"), "");
    EXPECT_EQ(layTop("l1", "g2", 0), 0);
    ASSERT_EQ(pressOn("r2", 0), -1);
    EXPECT_EQ(startOf("g1"), "8");
    EXPECT_EQ(startOf("g3"), "8");
}

// Only a card of a row can be chosen: a click on an empty row or on a
// foundation leaves the base open.
TEST_F(ChosenBase, AnEmptyRowOrAFoundationChoosesNothing) {
    CardPosition nothing;
    CardPosition emptyRow{pileIndex("l4"), 0, {}};
    EXPECT_EQ(runRules(eventLeftButton, emptyRow, nothing, -1), 0);
    CardPosition foundation{pileIndex("g2"), 0, {}};
    EXPECT_EQ(runRules(eventLeftButton, foundation, nothing, -1), 0);
    EXPECT_EQ(startOf("g1"), "");
}

// ---- ordered rows -----------------------------------------------------------

// The castle's rows that keep their order: a row of two cards or more that lies
// in one suit, or in alternating colours, from its bottom card takes only a
// card that goes on in that order.

class OrderedRows : public ShippedRules {
  protected:
    int32_t layOn(const std::vector<std::string>& row, const std::string& card, int32_t ruleSet = 5) {
        loadShipped("belagerte_burg.xml", ruleSet);
        putCards("l1", row);
        putCards("r1", {card});
        return layTop("r1", "l1");
    }
};

TEST_F(OrderedRows, ARowKeepsTheOrderItLiesIn) {
    struct Case {
        std::vector<std::string> row;
        const char* card;
        bool fits;
    };
    const Case cases[] = {
        // one suit from the bottom: only that suit goes on
        {{"Herz 10", "Herz 9"}, "Herz 8", true},
        {{"Herz 10", "Herz 9"}, "Karo 8", false},
        {{"Herz 10", "Herz 9"}, "Pik 8", false},
        // alternating colours from the bottom: only the other colour
        {{"Pik 10", "Herz 9", "Kreuz 8"}, "Karo 7", true},
        {{"Pik 10", "Herz 9", "Kreuz 8"}, "Herz 7", true},
        {{"Pik 10", "Herz 9", "Kreuz 8"}, "Pik 7", false},
        // in no such order: any suit, as without the variant
        {{"Pik 10", "Kreuz 9", "Herz 8"}, "Karo 7", true},
        {{"Pik 10", "Kreuz 9", "Herz 8"}, "Kreuz 7", true},
        {{"Karo 3", "Herz K", "Herz D"}, "Pik B", true},
        // a single card or an empty row sets no order yet
        {{"Herz 9"}, "Pik 8", true},
        {{"Herz 9"}, "Herz 8", true},
        {{}, "Pik 5", true},
        // the order never lets a card on that the row's own rule refuses
        {{"Herz 10", "Herz 9"}, "Herz 7", false},
    };
    for (const Case& c : cases) {
        std::string row;
        for (const std::string& card : c.row) row += card + ", ";
        EXPECT_EQ(layOn(c.row, c.card) == -1, c.fits) << c.card << " on " << row;
    }
}

// The same rows under the castle's plain rules take any suit.
TEST_F(OrderedRows, WithoutTheVariantEveryRowBuildsRegardlessOfSuit) {
    EXPECT_EQ(layOn({"Herz 10", "Herz 9"}, "Pik 8", 1), -1);
    EXPECT_EQ(layOn({"Pik 10", "Herz 9", "Kreuz 8"}, "Pik 7", 1), -1);
}

// A refused card stays where it was; an accepted one goes on as usual.
TEST_F(OrderedRows, ARefusedCardStaysWhereItLies) {
    loadShipped("belagerte_burg.xml", 5);
    putCards("l1", {"Herz 10", "Herz 9"});
    putCards("r1", {"Pik 8"});
    putCards("r2", {"Herz 8"});
    CardPosition spade{pileIndex("r1"), 0, pileNamed("r1").cards[0]};
    CardPosition onto = topOf("l1");
    EXPECT_NE(makeMove(spade, onto), -1);
    EXPECT_EQ(pileNamed("l1").count, 2);
    EXPECT_EQ(pileNamed("r1").count, 1);
    CardPosition heart{pileIndex("r2"), 0, pileNamed("r2").cards[0]};
    onto = topOf("l1");
    EXPECT_EQ(makeMove(heart, onto), -1);
    EXPECT_EQ(pileNamed("l1").count, 3);
    EXPECT_EQ(pileNamed("r2").count, 0);
}

// ---- variant rows -----------------------------------------------------------

// House rules of the shipped patiences that change how rows build and how runs
// travel, each tried on the shipped description.

class VariantRows : public ShippedRules {};

// In steps of two the castle's rows build up or down, whatever the suit, and
// round the corner: an ace takes a 3 or a queen, a king a 2 or a jack.
TEST_F(VariantRows, BelagerteBurgRowsBuildByTwoEitherWay) {
    struct Case {
        const char* top;
        const char* card;
        bool fits;
    };
    const Case cases[] = {
        {"Herz 7", "Pik 5", true},   {"Herz 7", "Kreuz 9", true}, {"Herz 7", "Herz 9", true},
        {"Herz 7", "Karo 6", false}, {"Herz 7", "Pik 8", false},  {"Herz 7", "Kreuz 7", false},
        {"Herz A", "Pik 3", true},   {"Herz A", "Karo D", true},  {"Herz A", "Kreuz 2", false},
        {"Herz A", "Pik K", false},  {"Karo K", "Pik 2", true},   {"Karo K", "Herz B", true},
    };
    for (const Case& c : cases) {
        loadShipped("belagerte_burg.xml", 3);
        putCards("l1", {c.top});
        putCards("r1", {c.card});
        EXPECT_EQ(layTop("r1", "l1") != 0, c.fits) << c.card << " on " << c.top;
    }
    // The other rule sets keep building downwards by one.
    loadShipped("belagerte_burg.xml", 1);
    putCards("l1", {"Herz 7"});
    putCards("r1", {"Pik 5"});
    EXPECT_EQ(layTop("r1", "l1"), 0);
    putCards("r1", {"Pik 6"});
    EXPECT_EQ(layTop("r1", "l1"), -1);
}

// A run in steps of two moves as a whole and arrives turned over, as it would
// card by card: on a 5 the run 3 5 7 ends with the 3 on top, and an ace, on
// which the run would fit only in its old order, refuses it.
TEST_F(VariantRows, BelagerteBurgRunsArriveTurnedOver) {
    loadShipped("belagerte_burg.xml", 3);
    for (const char* row : {"l1", "l2", "l3", "l4", "r1", "r2", "r3", "r4"}) putCards(row, {});
    putCards("l1", {"Kreuz 10", "Herz 3", "Pik 5", "Karo 7"});
    putCards("r1", {"Kreuz 5"});
    putCards("r2", {"Karo A"});
    CardPosition run{pileIndex("l1"), 1, pileNamed("l1").cards[1]};
    ASSERT_EQ(canPickUp(run), -1);
    CardPosition ace = topOf("r2");
    EXPECT_EQ(makeMove(run, ace), 0);
    EXPECT_EQ(pileCards(pileNamed("r2")), (Cards{"Karo A"}));

    CardPosition five = topOf("r1");
    ASSERT_EQ(makeMove(run, five), -1);
    EXPECT_EQ(pileCards(pileNamed("r1")), (Cards{"Kreuz 5", "Karo 7", "Pik 5", "Herz 3"}));
    EXPECT_EQ(pileCards(pileNamed("l1")), (Cards{"Kreuz 10"}));

    // Onto an empty row the run goes turned over as well.
    CardPosition back{pileIndex("r1"), 1, pileNamed("r1").cards[1]};
    CardPosition empty{pileIndex("r3"), 0, {}};
    ASSERT_EQ(makeMove(back, empty), -1);
    EXPECT_EQ(pileCards(pileNamed("r3")), (Cards{"Herz 3", "Pik 5", "Karo 7"}));
}

// ---- free base --------------------------------------------------------------

// With a free base, the first card dragged onto an empty foundation of the
// castle fixes the value every foundation starts with, and only then may the
// right button and the A key send cards there. Card and base are one step:
// Backspace takes both back.
TEST_F(ShippedRules, BelagerteBurgTakesTheBaseFromTheFirstFoundationCard) {
    loadShipped("belagerte_burg.xml", 2);
    for (const char* row : {"l1", "l2", "l3", "l4", "r1", "r2", "r3", "r4"}) putCards(row, {});
    putCards("l1", {"Kreuz 2", "Herz 7"});
    putCards("r1", {"Pik 7", "Pik 8"});
    EXPECT_EQ(getPileAttribute(pileIndex("g1"), "startwert", ""), "frei");
    EXPECT_FALSE(fitsAutoRule(topOf("l1"), pileIndex("g3")));

    CardPosition from = topOf("l1");
    CardPosition onto{pileIndex("g3"), 0, {}};
    ASSERT_EQ(makeMove(from, onto), -1);
    EXPECT_EQ(pileCards(pileNamed("g3")), Cards{"Herz 7"});
    for (const char* foundation : {"g1", "g2", "g3", "g4"}) {
        EXPECT_EQ(getPileAttribute(pileIndex(foundation), "startwert", ""), "7") << foundation;
        EXPECT_EQ(getPileAttribute(pileIndex(foundation), "auto", ""), "") << foundation;
        EXPECT_TRUE(engine.piles[pileIndex(foundation)].flags & flagAutoTarget) << foundation;
    }
    // The base is set once: an eight cannot begin a second foundation, a seven can.
    CardPosition eight = topOf("r1");
    CardPosition empty{pileIndex("g1"), 0, {}};
    EXPECT_EQ(checkMove(eight, empty), 0);
    undoMove();
    EXPECT_EQ(pileCards(pileNamed("l1")), (Cards{"Kreuz 2", "Herz 7"}));
    EXPECT_EQ(pileNamed("g3").count, 0);
    EXPECT_EQ(getPileAttribute(pileIndex("g1"), "startwert", ""), "frei");
    EXPECT_EQ(makeMove(eight, empty), -1);
    EXPECT_EQ(getPileAttribute(pileIndex("g2"), "startwert", ""), "8");
}

// ---- Schachbrett ------------------------------------------------------------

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

} // namespace
