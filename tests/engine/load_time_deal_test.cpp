// The load-time lege and sortiere elements.
#include <gtest/gtest.h>

#include <algorithm>

#include "load_time_deal.h"
#include "loader_test_support.h"

namespace {

using Names = std::vector<std::string>;

// Builds piles straight into the table: pile 1 the source "src", pile 2 the target.
class LoadTimeDeal : public ::testing::Test {
  protected:
    // The ids carry padding spaces, yet the table rows show that quelle="src" finds pile 1 while
    // quelle=" src " finds no pile, so lookups match the unpadded attribute text against these
    // ids.
    void SetUp() override {
        resetLoaderEngine();
        engine.piles.resize(4);
        engine.pileCount = 2;
        engine.piles[1].id = " src ";
        engine.piles[2].id = " dst ";
    }
    Pile& source() { return engine.piles[1]; }
    Pile& target() { return engine.piles[2]; }
    // Cards are written from slot 0 upward, so the last card listed is the top of the pile. Only
    // count is reset: slots above the new count keep whatever an earlier fill left there.
    static void fill(Pile& pile, const std::vector<Card>& cards) {
        pile.count = 0;
        for (const Card& card : cards) pile.cards[pile.count++] = card;
    }
    // The parsed element acts on the pile passed here. For lege that pile receives the cards; for
    // sortiere that pile is reordered in place.
    static void run(const std::string& elementText, Pile& pile) {
        applyLoadTimeDeal(parseXmlElement(elementText, nullptr), pile);
    }
};

// The printed names tie the numbers to suits: 1 is Herz, 2 Kreuz, 3 Karo and 4 Pik. Value 14
// prints as A.
const Card herz2 = makeCard(1, 2);
const Card herz5 = makeCard(1, 5);
const Card pik7 = makeCard(4, 7);
const Card karoA = makeCard(3, 14);
const Card kreuzA = makeCard(2, 14);
const Card pik5 = makeCard(4, 5);

// The top card moves first, so Karo A lands at the bottom of the target and the order reverses.
// The three emptied source slots read as Card{}, and dealtLength counts the three cards, each
// marked face up with bit 0.
TEST_F(LoadTimeDeal, DealsTheTopCardsOneAfterAnother) {
    fill(source(), {herz2, herz5, pik7, karoA});
    run("<lege anz=\"3\" quelle=\"src\">frei</lege>", target());
    EXPECT_EQ(pileCards(target()), (Names{"Karo A", "Pik 7", "Herz 5"}));
    EXPECT_EQ(pileCards(source()), (Names{"Herz 2"}));
    EXPECT_EQ(source().cards[1], Card{}); // freed slots are cleared
    EXPECT_EQ(source().cards[3], Card{});
    EXPECT_EQ(target().dealtLength, 3);
    EXPECT_EQ(testDealtBit(target(), 0), 0);
}

// The second element has no anz and moves one card, so the default count is one. The flag set on
// Herz 5 follows the card to target slot 1. Slot 3 lies past dealtLength, so its bit reads -1.
TEST_F(LoadTimeDeal, FaceDownDealsSetTheDealtBits) {
    fill(source(), {herz2, herz5, pik7});
    source().cards[1].cardFlags = secondBackFlag;
    run("<lege anz=\"2\" quelle=\"src\" typ=\"verdeckt\">frei</lege>", target());
    run("<lege quelle=\"src\">frei</lege>", target());
    EXPECT_EQ(pileCards(target()), (Names{"Pik 7 v", "Herz 5 v", "Herz 2"}));
    EXPECT_EQ(target().cards[1].cardFlags, secondBackFlag);
    EXPECT_EQ(testDealtBit(target(), 0), 1);
    EXPECT_EQ(testDealtBit(target(), 1), 1);
    EXPECT_EQ(testDealtBit(target(), 2), 0);
    EXPECT_EQ(testDealtBit(target(), 3), -1);
}

// "Herz" skips Herz 2 at the bottom and takes the topmost Herz, Herz 5, then the cards above it
// slide down. With anz 2 and content "5" only Pik 5 still matches, so the deal stops after one
// card.
TEST_F(LoadTimeDeal, TakesTheTopmostMatchingCardAndClosesTheGap) {
    fill(source(), {herz2, pik7, herz5, pik5});
    run("<lege quelle=\"src\">Herz</lege>", target());
    EXPECT_EQ(pileCards(target()), (Names{"Herz 5"}));
    EXPECT_EQ(pileCards(source()), (Names{"Herz 2", "Pik 7", "Pik 5"}));
    run("<lege anz=\"2\" quelle=\"src\">5</lege>", target());
    EXPECT_EQ(pileCards(target()), (Names{"Herz 5", "Pik 5"}));
    run("<lege quelle=\"src\">Herz 2</lege>", target());
    EXPECT_EQ(pileCards(source()), (Names{"Pik 7"}));
}

struct DealCase {
    const char* element;
    Names target; // after the deal, the target held Herz 2 at the start unless empty is asked
    bool startEmpty;
};

class DealTable : public LoadTimeDeal, public ::testing::WithParamInterface<DealCase> {};

// The source top is Karo A. Each row starts the target either empty or holding only Herz 2.
TEST_P(DealTable, ConditionsAndCounts) {
    fill(source(), {pik7, herz5, karoA});
    if (!GetParam().startEmpty) fill(target(), {herz2});
    run(GetParam().element, target());
    EXPECT_EQ(pileCards(target()), GetParam().target);
}

// With "leer" and anz 5 only one card moves, because the target is no longer empty after the first
// card; the condition is checked again for every card. "belegt" deals only onto a non-empty pile.
// An anz of 0 or below deals nothing, while an empty anz falls back to one card. An unknown pile
// id, a padded id, content with no match, or empty content deals nothing. An unknown bedingung
// with anz 9 moves all three cards. Under "erlaubt", "frei" deals Karo A, but "Pik" deals nothing
// even though Pik 7 is in the source.
INSTANTIATE_TEST_SUITE_P(
    Elements, DealTable,
    ::testing::Values(
        DealCase{"<lege anz=\"5\" quelle=\"src\" bedingung=\"leer\">frei</lege>", {"Karo A"}, true},
        DealCase{"<lege quelle=\"src\" bedingung=\"leer\">frei</lege>", {"Herz 2"}, false},
        DealCase{"<lege quelle=\"src\" bedingung=\"belegt\">frei</lege>", {}, true},
        DealCase{"<lege anz=\"2\" quelle=\"src\" bedingung=\"belegt\">frei</lege>",
                 {"Herz 2", "Karo A", "Herz 5"},
                 false},
        DealCase{"<lege anz=\"0\" quelle=\"src\">frei</lege>", {}, true},
        DealCase{"<lege anz=\"-2\" quelle=\"src\">frei</lege>", {}, true},
        DealCase{"<lege anz=\"\" quelle=\"src\">frei</lege>", {"Karo A"}, true},
        DealCase{"<lege quelle=\"fehlt\">frei</lege>", {}, true},
        DealCase{"<lege quelle=\" src \">frei</lege>", {}, true},
        DealCase{"<lege quelle=\"src\">Kreuz</lege>", {}, true},
        DealCase{"<lege quelle=\"src\"></lege>", {}, true},
        DealCase{"<lege anz=\"9\" quelle=\"src\" bedingung=\"sonst\">frei</lege>",
                 {"Karo A", "Herz 5", "Pik 7"},
                 true},
        DealCase{"<lege quelle=\"src\" bedingung=\"erlaubt\">frei</lege>", {"Karo A"}, true},
        DealCase{"<lege quelle=\"src\" bedingung=\"erlaubt\">Pik</lege>", {}, true}));

// "erlaubt" compares the spec, completed with the start card, not the card taken.
TEST_F(LoadTimeDeal, AllowedComparesTheCompletedSpecWithTheStartCard) {
    // The start card here is suit 1 and value 14. "Herz" still takes Herz 5, the topmost Herz. "A"
    // then takes Karo A, not a card of the start suit.
    fill(source(), {herz5, pik7, karoA});
    target().startSuit = 1;
    target().startValue = 14;
    run("<lege quelle=\"src\" bedingung=\"erlaubt\">Herz</lege>", target());
    EXPECT_EQ(pileCards(target()), (Names{"Herz 5"}));
    run("<lege quelle=\"src\" bedingung=\"erlaubt\">A</lege>", target());
    EXPECT_EQ(pileCards(target()), (Names{"Herz 5", "Karo A"}));
}

// Herz 2 lies on top, yet empty content skips it and takes the joker beneath. "Herz" leaves a
// joker in place, while "frei" takes it.
TEST_F(LoadTimeDeal, AJokerMatchesOnlyFreeAndTheEmptyContent) {
    Card joker;
    joker.cardFlags = jokerFlag;
    fill(source(), {joker, herz2});
    run("<lege quelle=\"src\"></lege>", target());
    EXPECT_EQ(pileCards(target()), (Names{"Joker"}));
    fill(source(), {joker});
    run("<lege quelle=\"src\">Herz</lege>", target());
    EXPECT_EQ(source().count, 1);
    run("<lege quelle=\"src\">frei</lege>", target());
    EXPECT_EQ(source().count, 0);
}

// A full pile takes no further card; the card stays in its source.
TEST_F(LoadTimeDeal, AFullPileTakesNoMoreCards) {
    fill(source(), {herz2});
    // Only count is raised; no cards are written into the slots.
    target().count = maxPileCards;
    run("<lege quelle=\"src\">frei</lege>", target());
    EXPECT_EQ(target().count, maxPileCards);
    EXPECT_EQ(source().count, 1);
}

// A huge count ends as soon as no card qualifies.
TEST_F(LoadTimeDeal, AHugeCountDealsWhatThereIs) {
    fill(source(), {herz2, pik7});
    // The largest int count is no problem: the loop ends once the two cards have moved and the
    // source is empty.
    run("<lege anz=\"2147483647\" quelle=\"src\">frei</lege>", target());
    EXPECT_EQ(pileCards(target()), (Names{"Pik 7", "Herz 2"}));
}

TEST_F(LoadTimeDeal, DealingFromThePileItselfMovesTheCardToTheTop) {
    fill(target(), {herz2, pik7, herz5});
    // Source and target are the same pile. Pik 7 leaves the middle, the gap closes, and the card
    // goes back on top.
    run("<lege quelle=\"dst\">7</lege>", target());
    EXPECT_EQ(pileCards(target()), (Names{"Herz 2", "Herz 5", "Pik 7"}));
}

struct SortCase {
    const char* element;
    std::vector<Card> before;
    Names after;
};

class SortTable : public LoadTimeDeal, public ::testing::WithParamInterface<SortCase> {};

// Unlike lege, sortiere reorders the pile passed to run.
TEST_P(SortTable, Sortiere) {
    fill(target(), GetParam().before);
    run(GetParam().element, target());
    EXPECT_EQ(pileCards(target()), GetParam().after);
}

// In the vorn, hinten and unknown-direction rows, the matching cards gather at one end in the
// reverse of their former order, and the other cards keep their order. Example: in the first row
// Karo A sat below Kreuz A and ends on top of it. umdrehen reverses piles of odd and even length,
// leaves a single card alone, and an empty pile stays empty.
INSTANTIATE_TEST_SUITE_P(
    Elements, SortTable,
    ::testing::Values(SortCase{"<sortiere richtung=\"vorn\">A</sortiere>",
                               {karoA, pik5, kreuzA, pik7},
                               {"Pik 5", "Pik 7", "Kreuz A", "Karo A"}},
                      SortCase{"<sortiere richtung=\"hinten\">A</sortiere>",
                               {pik5, karoA, pik7, kreuzA},
                               {"Kreuz A", "Karo A", "Pik 5", "Pik 7"}},
                      SortCase{"<sortiere richtung=\"hinten\">Pik</sortiere>",
                               {herz2, pik5, karoA, pik7},
                               {"Pik 7", "Pik 5", "Herz 2", "Karo A"}},
                      SortCase{"<sortiere richtung=\"sonst\">Pik 7</sortiere>",
                               {herz2, pik5, pik7},
                               {"Pik 7", "Herz 2", "Pik 5"}},
                      SortCase{"<sortiere richtung=\"vorn\">frei</sortiere>",
                               {herz2, pik5, pik7},
                               {"Pik 5", "Herz 2", "Pik 7"}},
                      SortCase{"<sortiere richtung=\"umdrehen\"></sortiere>",
                               {herz2, pik5, pik7, karoA, kreuzA},
                               {"Kreuz A", "Karo A", "Pik 7", "Pik 5", "Herz 2"}},
                      SortCase{"<sortiere richtung=\"umdrehen\"></sortiere>", {herz2}, {"Herz 2"}},
                      SortCase{"<sortiere richtung=\"umdrehen\"></sortiere>",
                               {herz2, pik5, pik7, karoA},
                               {"Karo A", "Pik 7", "Pik 5", "Herz 2"}},
                      SortCase{"<sortiere richtung=\"vorn\">Karo</sortiere>", {}, {}}));

// Face-down state travels with the card through both sorts. Dealt bits stay with positions: Pik 7
// moves to slot 0, but bit 0 still reads 0 and bit 1 still reads 1.
TEST_F(LoadTimeDeal, SortingKeepsFacesAndDealtBits) {
    Card down = pik7;
    down.state = faceDown;
    fill(target(), {herz2, down, karoA});
    setDealtBit(target(), 1, 1);
    run("<sortiere richtung=\"umdrehen\"></sortiere>", target());
    EXPECT_EQ(pileCards(target()), (Names{"Karo A", "Pik 7 v", "Herz 2"}));
    run("<sortiere richtung=\"vorn\">Karo</sortiere>", target());
    EXPECT_EQ(pileCards(target()), (Names{"Pik 7 v", "Herz 2", "Karo A"}));
    EXPECT_EQ(testDealtBit(target(), 0), 0);
    EXPECT_EQ(testDealtBit(target(), 1), 1);
}

// Thirteen cards of one suit, values 2 to 14, from the bottom up.
std::vector<Card> fullSuit(int suit) {
    std::vector<Card> cards;
    for (int value = 2; value <= 14; ++value) cards.push_back(makeCard(suit, value));
    return cards;
}

// The random orders: each keeps the cards, and the same seed repeats the order.
TEST_F(LoadTimeDeal, RandomOrdersAreReproducibleBySeed) {
    // Each random direction must give the same order for the same seed and a different order for
    // another seed. Its sorted names must equal those of an unshuffled suit. The temporary pile
    // serves only to print those reference names.
    for (const char* element :
         {"<sortiere richtung=\"mischen\"></sortiere>", "<sortiere richtung=\"zufall\">frei</sortiere>",
          "<sortiere richtung=\"aussen\">Herz</sortiere>", "<sortiere richtung=\"innen\">frei</sortiere>"}) {
        auto shuffled = [&](double seed) {
            plat::seedRandom(seed);
            fill(target(), fullSuit(1));
            run(element, target());
            return pileCards(target());
        };
        Names first = shuffled(5);
        EXPECT_EQ(shuffled(5), first) << element;
        EXPECT_NE(shuffled(6), first) << element;
        Names sorted = first;
        std::sort(sorted.begin(), sorted.end());
        Names expected = pileCards(makeTemporaryPile(0, 0, 0, "", "", "", "", 0, 0, fullSuit(1)));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected) << element;
    }
}

// "innen" never puts a matching card at the bottom or on top.
TEST_F(LoadTimeDeal, InsideKeepsTheEnds) {
    // Nineteen seeds cover several draws for the one matching card.
    for (double seed = 1; seed < 20; ++seed) {
        plat::seedRandom(seed);
        fill(target(), {herz2, pik5, karoA, pik7, herz5});
        run("<sortiere richtung=\"innen\">Karo A</sortiere>", target());
        EXPECT_NE(pileCards(target()).front(), "Karo A");
        EXPECT_NE(pileCards(target()).back(), "Karo A");
    }
}

// The shuffle swaps pair (i, j) when a draw times (j - i + 1) is below 1.
TEST_F(LoadTimeDeal, ShuffleFollowsThePairRule) {
    // The same draw sequence is replayed in the same i-then-j order that mischen is expected to
    // use. Example: pair (0,1) swaps when the draw is below 0.5, while pair (0,3) swaps only when
    // the draw is below 0.25.
    plat::seedRandom(9);
    std::vector<Card> expected = {herz2, pik5, karoA, pik7};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (plat::randomDraw() * (j - i + 1) < 1) std::swap(expected[i], expected[j]);
    plat::seedRandom(9);
    fill(target(), {herz2, pik5, karoA, pik7});
    run("<sortiere richtung=\"mischen\"></sortiere>", target());
    EXPECT_EQ(pileCards(target()), pileCards(makeTemporaryPile(0, 0, 0, "", "", "", "", 0, 0, expected)));
}

TEST_F(LoadTimeDeal, OtherTagsDoNothing) {
    fill(source(), {herz2});
    // Only the exact tag names act; "legen" moves no card.
    run("<legen quelle=\"src\">frei</legen>", target());
    EXPECT_EQ(target().count, 0);
}

} // namespace
