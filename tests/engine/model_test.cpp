/*
 * Tests the card model's conversions (card codes in both directions, image indexes and card text),
 * the rule item lists that share one link pool, the cloning of a pile's rule lists, the dealt-bit
 * record and temporary piles. Every test starts from a reset engine state, so link and item
 * numbers count from 1 and the pool starts empty. The list tests walk a list link by link and
 * compare the item numbers they find.
 */
#include <gtest/gtest.h>

#include "engine_state.h"
#include "model.h"

namespace {

// Builds a card from plain ints; the casts narrow them to the card's own field types, so values
// such as suit 0xFF or value -5 reach the model unchanged.
Card card(int suit, int value, int16_t flags = 0) {
    Card c;
    c.suit = static_cast<uint8_t>(suit);
    c.value = static_cast<int8_t>(value);
    c.cardFlags = flags;
    return c;
}

class ModelTest : public ::testing::Test {
  protected:
    // Resetting before each test makes the first appended list come back as 1 and the pool start
    // empty, which AppendingBuildsListsInOrder and CloneOfEmptyListsAddsNoLink both rely on.
    void SetUp() override { resetEngineState(); }
};

// One card with its code, used by both the encode and the decode table.
struct CodeCase {
    Card card;
    int32_t code;
};

// Within a suit the codes rise by one per value, and each suit starts 14 above the last: Herz 2 is
// 1, Kreuz 2 is 15, Pik A is 55. Suit 0 runs below zero, from -13 for a 2 to -1 for an ace. A
// joker is 57 whatever it holds, and codes beyond the range come out as 0.
TEST_F(ModelTest, EncodesCardCodes) {
    const CodeCase cases[] = {
        {card(0, 0), -15},    // all-zero card: any suit's code
        {card(0xFF, 9), -15}, // any suit, whatever the value
        {card(0, 14), -1},    // an ace of no suit
        {card(0, 2), -13},
        {card(1, 2), 1},             // Herz 2
        {card(1, 13), 12},           // Herz K
        {card(1, 14), 13},           // Herz A
        {card(2, 2), 15},            // Kreuz 2
        {card(4, 14), 55},           // Pik A
        {card(3, 0), 27},            // Karo alone shares the Kreuz ace's code
        {card(2, 5, jokerFlag), 57}, // a joker whatever its suit and value
        {card(5, 14), 0},            // beyond 55
        {card(0, -5), 0},            // below -15
    };
    for (const CodeCase& c : cases)
        EXPECT_EQ(encodeCardCode(c.card), c.code) << int(c.card.suit) << " " << int(c.card.value);
}

// Decoding is not the inverse for every code: -15 and -14 both give suit 0xFF with value 0, and 58
// or -16 give a blank card. Only a joker flag survives from 57.
TEST_F(ModelTest, DecodesCardCodes) {
    const CodeCase cases[] = {
        {card(0xFF, 0), -15}, {card(0xFF, 0), -14}, {card(0, 2), -13},           {card(0, 14), -1},
        {card(2, 2), 15},     {card(1, 2), 1},      {card(1, 13), 12},           {card(4, 13), 54},
        {card(1, 14), 13},    {card(2, 14), 27},    {card(3, 14), 41},           {card(4, 14), 55},
        {card(0, 0), 58},     {card(0, 0), -16},    {card(0, 0, jokerFlag), 57},
    };
    for (const CodeCase& c : cases) EXPECT_EQ(decodeCardCode(c.code), c.card) << c.code;
}

// Only the 52 real cards (suits 1 to 4, values 2 to 14) must come back unchanged; the edge codes
// above do not.
TEST_F(ModelTest, EveryRealCardSurvivesEncodeAndDecode) {
    for (int suit = 1; suit <= 4; ++suit)
        for (int value = 2; value <= 14; ++value)
            EXPECT_EQ(decodeCardCode(encodeCardCode(card(suit, value))), card(suit, value));
}

// Image indexes step by 13 per suit, not 14 as the codes do: Herz A is 13 and Kreuz 2 is 14. A
// face-down card keeps its face's index. A blank card and suit 0xFF give 0, and a joker gives 55.
TEST_F(ModelTest, CardImageIndex) {
    Card faceDownHerz2 = card(1, 2);
    faceDownHerz2.state = faceDown;
    EXPECT_EQ(cardImageIndex(card(1, 2)), 1);
    EXPECT_EQ(cardImageIndex(card(1, 14)), 13);
    EXPECT_EQ(cardImageIndex(card(2, 2)), 14);
    EXPECT_EQ(cardImageIndex(card(4, 14)), 52);
    EXPECT_EQ(cardImageIndex(faceDownHerz2), 1);
    EXPECT_EQ(cardImageIndex(card(0, 0)), 0);
    EXPECT_EQ(cardImageIndex(card(0, 0, jokerFlag)), 55);
    EXPECT_EQ(cardImageIndex(card(0xFF, 5)), 0);
}

// Text reads as a suit word then a value. A value word that isn't known keeps the suit but gives
// value 0. A lower-case suit word is not a suit, but its value is still read. A trailing extra
// word drops the value. A lone value leaves suit 0.
TEST_F(ModelTest, ParsesCardSpecs) {
    const struct {
        const char* text;
        int suit;
        int value;
    } cases[] = {
        {"Pik 10", 4, 10},  {"Herz A", 1, 14}, {"Kreuz B", 2, 11}, {"Karo", 3, 0},
        {"10", 0, 10},      {"A", 0, 14},      {"Pik Zehn", 4, 0}, {"herz 2", 0, 2},
        {"Pik 10 x", 4, 0}, {"", 0, 0},        {"D", 0, 12},
    };
    for (const auto& c : cases) EXPECT_EQ(parseCardSpec(c.text), card(c.suit, c.value)) << c.text;
}

// Follows the list from its head through each next link until 0, collecting the item each link
// points to.
std::vector<int32_t> walk(RuleList handle) {
    std::vector<int32_t> items;
    for (int32_t l = linkHead(handle); l != 0; l = linkNext(l)) items.push_back(linkItem(l));
    return items;
}

// The first append onto list 0 creates link 1, which is its own head; later appends return a
// handle that still walks from that head.
TEST_F(ModelTest, AppendingBuildsListsInOrder) {
    RuleList list = appendRuleItem(0, kindDisplay, "a", "b", "c", "d");
    EXPECT_EQ(list, 1);
    EXPECT_EQ(linkHead(list), list);
    EXPECT_EQ(engine.ruleItemCount, 1);
    list = appendRuleItem(list, kindDisplay, "e", "", "", "");
    list = appendRuleItem(list, kindDisplay, "f", "", "", "");
    EXPECT_EQ(walk(list), (std::vector<int32_t>{1, 2, 3}));
    // Three links take 36 bytes, twelve for each link.
    EXPECT_EQ(engine.ruleLinkPool.size(), 36u);
    EXPECT_EQ(getItemSelector(1), "a");
    EXPECT_EQ(getItemValue(1), "b");
    EXPECT_EQ(getItemKeyword(1), "c");
    EXPECT_EQ(getItemParameter(1), "d");
}

TEST_F(ModelTest, LinksAreLittleEndianTriples) {
    RuleList list = appendRuleItem(0, kindLock, "x", "", "", "");
    list = appendRuleItem(list, kindLock, "y", "", "", "");
    const std::string expected("\x01\0\0\0\x01\0\0\0\x02\0\0\0"
                               "\x02\0\0\0\x01\0\0\0\0\0\0\0",
                               24);
    // Compares the whole pool byte for byte, so any change in how a link is stored fails here.
    EXPECT_EQ(engine.ruleLinkPool, expected);
}

// Interleaved appends share one pool and one item count, yet each list keeps only its own items: a
// gets the odd numbers and b the even ones.
TEST_F(ModelTest, AlternatingAppendsKeepListsApart) {
    RuleList a = 0, b = 0;
    for (int i = 0; i < 3; ++i) {
        a = appendRuleItem(a, kindStop, "a", "", "", "");
        b = appendRuleItem(b, kindStop, "b", "", "", "");
    }
    EXPECT_EQ(walk(a), (std::vector<int32_t>{1, 3, 5}));
    EXPECT_EQ(walk(b), (std::vector<int32_t>{2, 4, 6}));
}

// Zero, negative and past-the-end numbers read as 0 or an empty string. Setting through them
// writes nothing, as item 1 keeping "a" shows.
TEST_F(ModelTest, LinkNumbersOutOfRangeReadAsNothing) {
    appendRuleItem(0, kindStop, "a", "b", "", "");
    for (int32_t n : {0, -1, 2, 1000}) {
        EXPECT_EQ(linkItem(n), 0);
        EXPECT_EQ(linkHead(n), 0);
        EXPECT_EQ(linkNext(n), 0);
        EXPECT_EQ(getItemSelector(n), "");
        setItemSelector(n, "z");
    }
    EXPECT_EQ(getItemSelector(1), "a");
    EXPECT_TRUE(walk(0).empty());
}

TEST_F(ModelTest, SharedItemsShowChangesEverywhere) {
    RuleList first = appendRuleItem(0, kindDisplay, "p", "Punkte", "", "");
    // Appending the first list's item number links the same item instead of a copy, so a value set
    // through the second list shows through the first.
    RuleList second = appendListValue(0, linkItem(first));
    setItemValue(second, "XPunkte");
    EXPECT_EQ(getItemValue(first), "XPunkte");
}

// The clone gets fresh links to the same items. A target list left at 99 is overwritten with 0
// because the source's list is empty. Appends to the clone then leave the source's list at two
// items.
TEST_F(ModelTest, CloneRuleListsSharesItemsButNotLinks) {
    Pile from, to;
    from.lockList = appendRuleItem(0, kindLock, "l1", "", "", "");
    from.lockList = appendRuleItem(from.lockList, kindLock, "l2", "", "", "");
    from.scoreList = appendRuleItem(0, kindScore, "s", "", "", "");
    to.targetList = 99; // replaced, even when the source list is empty
    cloneRuleLists(from, to);
    EXPECT_EQ(walk(to.lockList), walk(from.lockList));
    EXPECT_EQ(walk(to.scoreList), walk(from.scoreList));
    EXPECT_NE(to.lockList, from.lockList);
    EXPECT_EQ(to.targetList, 0);
    to.lockList = appendRuleItem(to.lockList, kindLock, "own", "", "", "");
    EXPECT_EQ(walk(from.lockList).size(), 2u);
    EXPECT_EQ(walk(to.lockList).size(), 3u);
}

// Eight empty lists clone to eight zero handles without adding a link.
TEST_F(ModelTest, CloneOfEmptyListsAddsNoLink) {
    Pile from, to;
    cloneRuleLists(from, to);
    EXPECT_TRUE(engine.ruleLinkPool.empty());
    EXPECT_EQ(to.sourceList + to.targetList + to.lockList + to.pushLockList + to.stopList + to.displayList +
                  to.relationList + to.scoreList,
              0);
}

// Reading past the recorded length gives -1. Setting position n stretches the length to n+1. A
// value of 2 only stretches the length, and the bit reads 0. Positions 0 to 207 are kept; 208 and
// -1 change nothing.
TEST_F(ModelTest, DealtBits) {
    Pile pile;
    EXPECT_EQ(testDealtBit(pile, 0), -1);
    setDealtBit(pile, 3, 1);
    EXPECT_EQ(pile.dealtLength, 4);
    EXPECT_EQ(testDealtBit(pile, 3), 1);
    EXPECT_EQ(testDealtBit(pile, 2), 0);
    EXPECT_EQ(testDealtBit(pile, 4), -1);
    setDealtBit(pile, 9, 2); // records the position only
    EXPECT_EQ(pile.dealtLength, 10);
    EXPECT_EQ(testDealtBit(pile, 9), 0);
    setDealtBit(pile, 3, 0);
    EXPECT_EQ(testDealtBit(pile, 3), 0);
    setDealtBit(pile, 207, 1);
    EXPECT_EQ(pile.dealtLength, 208);
    EXPECT_EQ(testDealtBit(pile, 207), 1);
    setDealtBit(pile, 208, 1);
    setDealtBit(pile, -1, 1);
    EXPECT_EQ(pile.dealtLength, 208);
    EXPECT_EQ(testDealtBit(pile, -1), -1);
}

// A length of 255 as stored in a file is longer than the 208 bits held, and reading past them
// gives -1 instead of reading past the set.
TEST_F(ModelTest, DealtLengthFromAFileNeverReadsPastTheSet) {
    Pile pile;
    pile.dealtLength = 255;
    EXPECT_EQ(testDealtBit(pile, 230), -1);
}

// The given rules, capacity, flags and cards are stored. The slot after the last card stays blank,
// while the id, letter, grid place and rule lists stay zero. No link is added to the pool.
TEST_F(ModelTest, TemporaryPileHoldsOnlyWhatItIsGiven) {
    Pile pile = makeTemporaryPile(1, 14, 13, "gleich", "auf", "einzeln", "oben", 5, flagStartSuit,
                                  {card(1, 14), card(1, 2)});
    EXPECT_EQ(pile.startSuit, 1);
    EXPECT_EQ(pile.startValue, 14);
    EXPECT_EQ(pile.endValue, 13);
    EXPECT_EQ(pile.suitRule, "gleich");
    EXPECT_EQ(pile.valueRule, "auf");
    EXPECT_EQ(pile.moveRule, "einzeln");
    EXPECT_EQ(pile.insertRule, "oben");
    EXPECT_EQ(pile.capacity, 5);
    EXPECT_EQ(pile.flags, flagStartSuit);
    EXPECT_EQ(pile.count, 2);
    EXPECT_EQ(pile.cards[1], card(1, 2));
    EXPECT_EQ(pile.cards[2], Card{});
    EXPECT_EQ(pile.id, "");
    EXPECT_EQ(pile.letter, 0);
    EXPECT_EQ(pile.gridX, 0);
    EXPECT_EQ(pile.lockList, 0);
    EXPECT_TRUE(engine.ruleLinkPool.empty());
}

} // namespace
