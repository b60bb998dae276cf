// The deck pool (karten, add, sub), the placeholders and the game settings.
#include <gtest/gtest.h>

#include <cmath>

#include "loader_test_support.h"

namespace {

// Every test starts from resetLoaderEngine because the loader writes into the shared global
// engine, so an earlier test's pool, deck type or random card would otherwise carry over.
class LoaderDeck : public ::testing::Test {
  protected:
    void SetUp() override { resetLoaderEngine(); }
};

// Sums each card's flags masked by secondBackFlag, which counts second-back cards as long as that
// flag has the value 1.
int secondBackCount() {
    int n = 0;
    for (int i = 0; i < engine.deckPoolCount; ++i) n += engine.deckPool[i].cardFlags & secondBackFlag;
    return n;
}

// Tags second-back cards with " /2" so one string comparison in AddTable checks both the card and
// its back.
std::vector<std::string> poolCards() {
    std::vector<std::string> names;
    for (int i = 0; i < engine.deckPoolCount; ++i) {
        std::string name = cardName(engine.deckPool[i]);
        if (engine.deckPool[i].cardFlags & secondBackFlag) name += " /2";
        names.push_back(name);
    }
    return names;
}

// The text placed inside <karten>, then the expected deckType, pool size and number of second-back
// cards.
struct DeckCase {
    const char* content;
    int32_t deckType;
    int32_t cards;
    int32_t secondBacks;
};

class DeckTable : public LoaderDeck, public ::testing::WithParamInterface<DeckCase> {};

// Every row, even an unknown or empty size, still draws a random suit in 1..4.
TEST_P(DeckTable, DecksFillThePool) {
    const DeckCase& c = GetParam();
    loadDescription(std::string("<karten>") + c.content + "</karten>", "");
    EXPECT_EQ(engine.deckType, c.deckType);
    EXPECT_EQ(engine.deckPoolCount, c.cards);
    EXPECT_EQ(secondBackCount(), c.secondBacks);
    EXPECT_GE(engine.randomSuit, 1);
    EXPECT_LE(engine.randomSuit, 4);
}

// deckType packs decks * 256 plus cards per deck, so "104" is 2 * 256 + 52 with 52 cards on the
// second back. "52x9" is capped at four decks (208 cards), and three decks put none on the second
// back. Unknown sizes such as "160", "50" or "104x2" deal nothing, and "0" or "" leave deckType at
// 52 with an empty pool.
INSTANTIATE_TEST_SUITE_P(
    Contents, DeckTable,
    ::testing::Values(DeckCase{"52", 256 + 52, 52, 0}, DeckCase{"104", 2 * 256 + 52, 104, 52},
                      DeckCase{"96", 3 * 256 + 32, 96, 0}, DeckCase{"32", 256 + 32, 32, 0},
                      DeckCase{"128", 4 * 256 + 32, 128, 64}, DeckCase{"208", 4 * 256 + 52, 208, 104},
                      DeckCase{"0", 52, 0, 0}, DeckCase{"", 52, 0, 0}, DeckCase{"160", 160, 0, 0},
                      DeckCase{"52x9", 4 * 256 + 52, 208, 104}, DeckCase{"52x3", 3 * 256 + 52, 156, 0},
                      DeckCase{"104x2", 2 * 256 + 104, 0, 0}, DeckCase{"50", 50, 0, 0},
                      // 4 * 256 + 2147483647 wraps like every number read
                      DeckCase{"2147483647x4", -2147482625, 0, 0}));

// Cards are laid value by value, each value in all four suits, so index 4 is the first suit's 3
// and index 51 the last ace. The second deck starts at index 52 and carries secondBackFlag.
TEST_F(LoaderDeck, DeckOrderIsValueMajorAndTheSecondDeckShowsBackTwo) {
    loadDescription("<karten>104</karten>", "");
    EXPECT_EQ(cardName(engine.deckPool[0]), "Herz 2");
    EXPECT_EQ(cardName(engine.deckPool[1]), "Kreuz 2");
    EXPECT_EQ(cardName(engine.deckPool[4]), "Herz 3");
    EXPECT_EQ(cardName(engine.deckPool[51]), "Pik A");
    EXPECT_EQ(engine.deckPool[51].cardFlags, 0);
    EXPECT_EQ(cardName(engine.deckPool[52]), "Herz 2");
    EXPECT_EQ(engine.deckPool[52].cardFlags, secondBackFlag);
    for (int i = 0; i < engine.deckPoolCount; ++i) EXPECT_EQ(engine.deckPool[i].state, 0);
}

// Reseeding with 77 makes the loader repeat the two recorded draws. The first draw gives the suit
// as floor(r * 4) + 1; the second gives the value as floor(r * 8) + 7, the range 7..14 of a
// 32-card deck. For example, r = 0.5 gives suit 3 and value 11.
TEST_F(LoaderDeck, RandomSuitThenRandomValueAreDrawnInThatOrder) {
    plat::seedRandom(77);
    double first = plat::randomDraw();
    double second = plat::randomDraw();
    resetLoaderEngine(77);
    loadDescription("<karten>32</karten>", "");
    EXPECT_EQ(engine.randomSuit, static_cast<int>(std::floor(first * 4)) + 1);
    EXPECT_EQ(engine.randomValue, static_cast<int>(std::floor(second * 8)) + 7);
    EXPECT_EQ(cardName(engine.deckPool[0]), "Herz 7");
}

// With an unknown size the suit is still drawn, but randomValue keeps the preset 9.
TEST_F(LoaderDeck, AnUnknownDeckSizeStillDrawsTheSuitButKeepsTheValue) {
    engine.randomValue = 9;
    loadDescription("<karten>160</karten>", "");
    EXPECT_EQ(engine.randomValue, 9);
    EXPECT_GE(engine.randomSuit, 1);
}

// An empty deck draws its value over 2..14, the range of a 52-card deck.
TEST_F(LoaderDeck, TheEmptyDeckStillDrawsARandomValue) {
    loadDescription("<karten>0</karten>", "");
    EXPECT_GE(engine.randomValue, 2);
    EXPECT_LE(engine.randomValue, 14);
}

// The two added cards keep indexes 0 and 1, and the dealing stops at 208, so the second <karten>
// adds nothing.
TEST_F(LoaderDeck, ThePoolNeverGrowsBeyond208) {
    loadDescription("<add typ=\"einzel\">Herz 5</add><add>Joker</add><karten>208</karten><karten>52</karten>",
                    "");
    EXPECT_EQ(engine.deckPoolCount, 208);
    EXPECT_EQ(cardName(engine.deckPool[0]), "Herz 5");
    EXPECT_EQ(cardName(engine.deckPool[1]), "Joker");
}

// An <add> element and the pool expected afterwards, in poolCards form.
struct AddCase {
    const char* element;
    std::vector<std::string> added;
};

class AddTable : public LoaderDeck, public ::testing::WithParamInterface<AddCase> {};

// The pool is empty after SetUp, so the expected list is exactly what the element added.
TEST_P(AddTable, AddAppendsCards) {
    loadDescription(GetParam().element, "");
    EXPECT_EQ(poolCards(), GetParam().added);
}

// A value-only familie adds that value in all four suits; with a suit word the whole suit from 2
// to A comes in and the value is ignored. einzel needs both a suit and a valid value word. Without
// typ only Joker is taken, and lowercase "joker" is not recognised. After "32x0", which deals
// nothing, the Karo family runs from 7 to A.
INSTANTIATE_TEST_SUITE_P(
    Contents, AddTable,
    ::testing::Values(
        AddCase{"<add typ=\"familie\">10</add>", {"Herz 10", "Kreuz 10", "Karo 10", "Pik 10"}},
        AddCase{"<add typ=\"familie\">Herz 10</add>",
                {"Herz 2", "Herz 3", "Herz 4", "Herz 5", "Herz 6", "Herz 7", "Herz 8", "Herz 9", "Herz 10",
                 "Herz B", "Herz D", "Herz K", "Herz A"}},
        AddCase{"<add typ=\"einzel\">Herz</add>", {}}, AddCase{"<add>Herz 5</add>", {}},
        AddCase{"<add typ=\"einzel\">D</add>", {}}, AddCase{"<add typ=\"einzel\">Herz 11</add>", {}},
        AddCase{"<add typ=\"einzel\" rueckseite=\"2\">Pik D</add>", {"Pik D /2"}},
        AddCase{"<add typ=\"einzel\">Kreuz A</add>", {"Kreuz A"}}, AddCase{"<add>Joker</add>", {"Joker"}},
        AddCase{"<add typ=\"familie\">joker</add>", {}},
        AddCase{"<karten>32x0</karten><add typ=\"familie\">Karo</add>",
                {"Karo 7", "Karo 8", "Karo 9", "Karo 10", "Karo B", "Karo D", "Karo K", "Karo A"}}));

// A joker has neither suit nor value, so both stay 0 and only the flags mark it.
TEST_F(LoaderDeck, AJokerKeepsItsBackInBitZero) {
    loadDescription("<add rueckseite=\"2\">Joker</add>", "");
    ASSERT_EQ(engine.deckPoolCount, 1);
    EXPECT_EQ(engine.deckPool[0].cardFlags, jokerFlag + secondBackFlag);
    EXPECT_EQ(engine.deckPool[0].suit, 0);
    EXPECT_EQ(engine.deckPool[0].value, 0);
}

// Families are added whole or not at all, so that the pool keeps its 208 limit.
TEST_F(LoaderDeck, FamiliesRespectTheirPoolLimits) {
    // A suit family of a 52-card deck is 13 cards: 196 + 13 = 209 is refused whole, while 195 + 13
    // = 208 fits exactly.
    engine.deckPoolCount = 196;
    loadDescription("<add typ=\"familie\">Herz</add>", "");
    EXPECT_EQ(engine.deckPoolCount, 196);
    engine.deckPoolCount = 195;
    loadDescription("<add typ=\"familie\">Herz</add>", "");
    EXPECT_EQ(engine.deckPoolCount, 208);

    // With deckType 256 + 32 a suit family is the 8 cards 7..A, so 200 + 8 = 208 fits.
    engine.deckPoolCount = 200;
    engine.deckType = 256 + 32;
    loadDescription("<add typ=\"familie\">Herz</add>", "");
    EXPECT_EQ(engine.deckPoolCount, 208);

    // A value family is one card per suit: 205 + 4 = 209 is refused, 204 + 4 = 208 is taken. After
    // that, even a single joker is refused.
    engine.deckPoolCount = 205;
    loadDescription("<add typ=\"familie\">7</add>", "");
    EXPECT_EQ(engine.deckPoolCount, 205);
    engine.deckPoolCount = 204;
    loadDescription("<add typ=\"familie\">7</add>", "");
    EXPECT_EQ(engine.deckPoolCount, 208);
    loadDescription("<add>Joker</add>", "");
    EXPECT_EQ(engine.deckPoolCount, 208);
}

// The gap is filled with the last card rather than by shifting, so Pik A moves from index 51 to 0
// and the pool order is not kept.
TEST_F(LoaderDeck, SubRemovesTheFirstMatchAndMovesTheLastCardIntoTheGap) {
    loadDescription("<karten>52</karten><sub typ=\"einzel\">Herz 2</sub>", "");
    EXPECT_EQ(engine.deckPoolCount, 51);
    EXPECT_EQ(cardName(engine.deckPool[0]), "Pik A");
}

// Removing the B family takes 4 cards. Karo B is then already gone, so the Karo family finds 12
// cards: 48 - 12 = 36.
TEST_F(LoaderDeck, SubFamilies) {
    loadDescription("<karten>52</karten><sub typ=\"familie\">B</sub>", "");
    EXPECT_EQ(engine.deckPoolCount, 48);
    for (int i = 0; i < engine.deckPoolCount; ++i) EXPECT_NE(engine.deckPool[i].value, 11);
    loadDescription("<sub typ=\"familie\">Karo</sub>", "");
    EXPECT_EQ(engine.deckPoolCount, 36);
    for (int i = 0; i < engine.deckPoolCount; ++i) EXPECT_NE(engine.deckPool[i].suit, 3);
}

// The two-character "10" matches nothing and an einzel without a value is ignored, so the count
// stays 52. Then "D" removes 4, and a sub without typ removes nothing.
TEST_F(LoaderDeck, SubTakesOnlyOneCharacterWordsAsValues) {
    loadDescription("<karten>52</karten><sub typ=\"familie\">10</sub><sub typ=\"einzel\">Herz</sub>", "");
    EXPECT_EQ(engine.deckPoolCount, 52);
    loadDescription("<sub typ=\"familie\">D</sub><sub>Kreuz 5</sub>", "");
    EXPECT_EQ(engine.deckPoolCount, 48);
}

// rueckseite="2" matches only second-back cards. One deck has none, so nothing goes. With two
// decks the Herz 2 at index 52 goes, and the second deck's Pik A fills that slot.
TEST_F(LoaderDeck, SubFiltersByBack) {
    loadDescription("<karten>52</karten><sub typ=\"einzel\" rueckseite=\"2\">Herz 2</sub>", "");
    EXPECT_EQ(engine.deckPoolCount, 52);

    resetLoaderEngine();
    loadDescription("<karten>104</karten><sub typ=\"einzel\" rueckseite=\"2\">Herz 2</sub>", "");
    EXPECT_EQ(engine.deckPoolCount, 103);
    EXPECT_EQ(cardName(engine.deckPool[0]), "Herz 2"); // the first deck's card stays
    EXPECT_EQ(engine.deckPool[52].cardFlags, secondBackFlag);
    EXPECT_EQ(cardName(engine.deckPool[52]), "Pik A");
}

// Neither form of sub touches a joker.
TEST_F(LoaderDeck, JokersAreNeverRemoved) {
    loadDescription("<add>Joker</add><sub typ=\"einzel\">Joker</sub><sub typ=\"familie\">Joker</sub>", "");
    EXPECT_EQ(engine.deckPoolCount, 1);
}

// The preset random suit and value, the text to substitute and the expected result.
struct PlaceholderCase {
    int32_t suit;
    int32_t value;
    const char* text;
    const char* result;
};

class PlaceholderTable : public LoaderDeck, public ::testing::WithParamInterface<PlaceholderCase> {};

// Calls substituteRandomCard directly, so no deck has to be loaded.
TEST_P(PlaceholderTable, Replaces) {
    engine.randomSuit = GetParam().suit;
    engine.randomValue = GetParam().value;
    EXPECT_EQ(substituteRandomCard(GetParam().text), GetParam().result);
}

// Offsets wrap over 2..14: 13 + 1 stays A, 14 + 1 becomes 2, and both 2 - 1 and 10 - 9 land on A.
// Only the first occurrence of each placeholder word is replaced. Suit or value 0 yields an empty
// name, which leaves a lone space.
INSTANTIATE_TEST_SUITE_P(
    Texts, PlaceholderTable,
    ::testing::Values(
        PlaceholderCase{1, 13, "zufallswert+1", "A"}, PlaceholderCase{1, 2, "zufallswert-1", "A"},
        PlaceholderCase{1, 14, "zufallswert+0", "A"}, PlaceholderCase{1, 14, "zufallswert+1", "2"},
        PlaceholderCase{1, 10, "zufallswert-9", "A"}, PlaceholderCase{1, 5, "zufallswert", "5"},
        PlaceholderCase{1, 5, "zufallswert zufallswert", "5 zufallswert"},
        PlaceholderCase{3, 5, "zufallsfarbe zufallswert", "Karo 5"},
        PlaceholderCase{3, 5, "zufallsfarbe zufallsfarbe", "Karo zufallsfarbe"},
        PlaceholderCase{4, 12, "x zufallsfarbe zufallswert+2 y", "x Pik A y"},
        PlaceholderCase{0, 0, "zufallsfarbe zufallswert", " "},
        // Chosen: no random value yet counts to nothing; a sign without a digit is text.
        PlaceholderCase{0, 0, "zufallswert+1", ""}, PlaceholderCase{1, 7, "zufallswert+x", "7+x"},
        PlaceholderCase{1, 7, "zufallswert-", "7-"}, PlaceholderCase{1, 7, "plain", "plain"}));

// The element text is substituted, but the id attribute keeps the literal word inside the usual
// padding spaces.
TEST_F(LoaderDeck, PlaceholdersReplaceContentsButNotAttributes) {
    loadDescription("<karten>52</karten><anleitung>zufallsfarbe zufallswert</anleitung>"
                    "<feld id=\"zufallsfarbe\"></feld>",
                    "");
    EXPECT_EQ(engine.instructionsText,
              std::string(suitNames[engine.randomSuit]) + " " + valueNames[engine.randomValue]);
    EXPECT_EQ(engine.piles[1].id, " zufallsfarbe ");
}

// The backslash and n in the fixture's instructions stay two literal characters; no line break is
// made.
TEST_F(LoaderDeck, GameSettings) {
    loadFixture("settings.xml");
    EXPECT_EQ(engine.descriptionVersion, 7);
    EXPECT_EQ(engine.remarkText, "Eine Bemerkung");
    EXPECT_EQ(engine.instructionsText, "Zeile eins\\nZeile zwei");
    EXPECT_EQ(engine.pointsMax, 52);
    EXPECT_EQ(engine.pointsStart, -3);
    EXPECT_EQ(engine.stopMarkColour, 0x00FF00);
    EXPECT_EQ(engine.correctMarkColour, 0x8800);
}

// A <markiere> element and the stop and correct colours expected after loading it.
struct MarkCase {
    const char* element;
    int32_t stop;
    int32_t correct;
};

class MarkTable : public LoaderDeck, public ::testing::WithParamInterface<MarkCase> {};

// Each element sets one colour, so the other shows its value after a plain load.
TEST_P(MarkTable, SetsMarkingColours) {
    loadDescription(GetParam().element, "");
    EXPECT_EQ(engine.stopMarkColour, GetParam().stop);
    EXPECT_EQ(engine.correctMarkColour, GetParam().correct);
}

// Without farbe, stopp gives 0xCC0000 and korrekt gives 0x8800. farbe is read as hexadecimal, so
// "00aaff" is 0xAAFF. The capitalised "Stopp" matches neither word and changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Elements, MarkTable,
    ::testing::Values(MarkCase{"<markiere>stopp</markiere>", 0xCC0000, 0xFFFFFF},
                      MarkCase{"<markiere farbe=\"123456\">stopp</markiere>", 0x123456, 0xFFFFFF},
                      MarkCase{"<markiere>korrekt</markiere>", 0xCC0000, 0x8800},
                      MarkCase{"<markiere farbe=\"00aaff\">korrekt</markiere>", 0xCC0000, 0xAAFF},
                      MarkCase{"<markiere farbe=\"123456\">Stopp</markiere>", 0xCC0000, 0xFFFFFF}));

} // namespace
