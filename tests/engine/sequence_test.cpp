// Runs under the sequence words: start card, end value, colour, value and run
// rules, and the place a joker takes in a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model.h"
#include "sequence.h"

namespace {

// Cases further down also use suit codes 5 and 6, which fixJoker gives a joker under wechsel: 6 on
// a Herz and 5 on a Pik.
constexpr int H = 1, X = 2, K = 3, P = 4; // Herz, Kreuz, Karo, Pik
// The ace is the highest value, 14, but runs wrap around it: under auf, A is followed by 2, and
// under ab, 2 is followed by A.
constexpr int B = 11, D = 12, KK = 13, A = 14;

// Builds a face-up card that is not a joker: both trailing fields are zero, and down and joker
// overwrite them.
Card c(int suit, int value) {
    return Card{static_cast<uint8_t>(suit), static_cast<int8_t>(value), 0, 0};
}
// Takes the card by value, so only the returned copy is face down. The cases show that a face-down
// card anywhere in a run makes the run invalid.
Card down(Card card) {
    card.state = faceDown;
    return card;
}
// Suit and value default to 0, which is a joker with no card yet. fixJoker fills in the suit and
// value the rules expect at its slot.
Card joker(int suit = 0, int value = 0) {
    return Card{static_cast<uint8_t>(suit), static_cast<int8_t>(value), 0, jokerFlag};
}

// startSuit -1 lets any card start the pile. Suit 0 with value 0 is no start card: an empty pile
// passes, but one card fails.
struct Rules {
    int32_t startSuit = -1;
    int32_t startValue = 0;
    int32_t endValue = 0;
    std::string suitRule;
    std::string valueRule;
    std::string moveRule;
};

// Every case goes through the same makeTemporaryPile call. Only the rules, the cards and the
// optional flags differ; the remaining arguments stay fixed.
Pile pileOf(const Rules& r, const std::vector<Card>& cards, uint32_t flags = 0) {
    return makeTemporaryPile(r.startSuit, r.startValue, r.endValue, r.suitRule, r.valueRule, r.moveRule, "",
                             209, flags, cards);
}

// One row of the table: the rules and cards of a pile, and whether isValidSequence should accept
// it. The text is printed when the check fails.
struct SequenceCase {
    const char* what;
    Rules rules;
    std::vector<Card> cards;
    bool valid;
};

TEST(SequenceTest, JudgesRunsByEveryRuleWord) {
    // These three rule sets have only a value rule. Any start and no end value leave the run rule
    // as the only check.
    const Rules auf{-1, 0, 0, "", "auf", ""};
    const Rules ab{-1, 0, 0, "", "ab", ""};
    const Rules aufab{-1, 0, 0, "", "aufab", ""};
    const SequenceCase cases[] = {
        {"empty pile, no start card", {0, 0, 0, "", "", ""}, {}, true},
        {"one card, no start card", {0, 0, 0, "gleich", "auf", ""}, {c(H, 5)}, false},
        {"any start", {-1, 0, 0, "", "", ""}, {c(P, 9)}, true},
        {"start suit met", {H, 0, 0, "", "auf", ""}, {c(H, 5)}, true},
        {"start suit missed", {H, 0, 0, "", "auf", ""}, {c(P, 5)}, false},
        {"start value met", {0, A, 0, "", "auf", ""}, {c(P, A)}, true},
        {"start value missed", {0, A, 0, "", "auf", ""}, {c(P, KK)}, false},
        {"start card met", {K, 7, 0, "", "auf", ""}, {c(K, 7)}, true},
        {"start card, other suit", {K, 7, 0, "", "auf", ""}, {c(H, 7)}, false},
        {"auf over the circle", auf, {c(H, D), c(H, KK), c(H, A), c(H, 2)}, true},
        {"auf skips", auf, {c(H, 2), c(H, 4)}, false},
        {"ab over the circle", ab, {c(H, 2), c(H, A), c(H, KK), c(H, D)}, true},
        {"ab upwards", ab, {c(H, 2), c(H, 3)}, false},
        {"aufab K A", aufab, {c(H, KK), c(H, A)}, true},
        {"aufab A K", aufab, {c(H, A), c(H, KK)}, true},
        {"aufab A 2", aufab, {c(H, A), c(H, 2)}, true},
        {"aufab 2 A", aufab, {c(H, 2), c(H, A)}, true},
        {"aufab K 2", aufab, {c(H, KK), c(H, 2)}, false},
        {"ab3 on a 2 wants a D", {-1, 0, 0, "", "ab3", ""}, {c(H, 2), c(H, D)}, true},
        {"ab3 on a 2, a K", {-1, 0, 0, "", "ab3", ""}, {c(H, 2), c(H, KK)}, false},
        {"auf2", {-1, 0, 0, "", "auf2", ""}, {c(H, 9), c(H, B)}, true},
        {"aufab7 is aufab6: distance 6", {-1, 0, 0, "", "aufab7", ""}, {c(H, 2), c(H, 8)}, true},
        {"aufab7 is aufab6: distance 7", {-1, 0, 0, "", "aufab6", ""}, {c(H, 2), c(H, 9)}, true},
        {"aufab6, distance 5", {-1, 0, 0, "", "aufab6", ""}, {c(H, 2), c(H, 7)}, false},
        {"ab0 is no value rule", {-1, 0, 0, "", "ab0", ""}, {c(H, 5), c(H, 9)}, true},
        {"ab12 is no value rule", {-1, 0, 0, "", "ab12", ""}, {c(H, 5), c(H, 9)}, true},
        {"ab2 with more is ab", {-1, 0, 0, "", "ab2x", ""}, {c(H, 5), c(H, 4)}, true},
        {"ab2 with more steps one", {-1, 0, 0, "", "ab2x", ""}, {c(H, 5), c(H, 3)}, false},
        {"x2: K carries K", {-1, 0, 0, "", "x2", ""}, {c(H, KK), c(P, KK)}, true},
        {"x2: K carries no A", {-1, 0, 0, "", "x2", ""}, {c(H, KK), c(P, A)}, false},
        {"x2: 7 carries A", {-1, 0, 0, "", "x2", ""}, {c(H, 7), c(P, A)}, true},
        {"x2: 8 carries 3", {-1, 0, 0, "", "x2", ""}, {c(H, 8), c(P, 3)}, true},
        {"value gleich", {-1, 0, 0, "", "gleich", ""}, {c(H, 5), c(P, 5)}, true},
        {"value gleich missed", {-1, 0, 0, "", "gleich", ""}, {c(H, 5), c(P, 6)}, false},
        {"end value on top", {-1, 0, KK, "", "auf", ""}, {c(H, D), c(H, KK)}, true},
        {"card on the end value", {-1, 0, KK, "", "auf", ""}, {c(H, D), c(H, KK), c(H, A)}, false},
        {"offen ignores the end value", {-1, 0, KK, "", "auf", "offen"}, {c(H, KK), c(H, A)}, true},
        {"no colour and no value rule", {H, 5, 0, "", "", ""}, {c(H, 5), c(H, 6)}, false},
        {"a word without meaning counts as a rule", {-1, 0, 0, "", "frei", ""}, {c(H, 5), c(P, B)}, true},
        {"wechsel: Herz on Kreuz", {-1, 0, 0, "wechsel", "", ""}, {c(X, 9), c(H, 3)}, true},
        {"wechsel: Herz on Karo", {-1, 0, 0, "wechsel", "", ""}, {c(K, 9), c(H, 3)}, false},
        {"suit gleich", {-1, 0, 0, "gleich", "", ""}, {c(P, 9), c(P, 3)}, true},
        {"suit gleich missed", {-1, 0, 0, "gleich", "", ""}, {c(P, 9), c(X, 3)}, false},
        {"frei: only the first pair counts",
         {-1, 0, 0, "", "auf", "frei"},
         {c(H, 2), c(H, 3), c(H, 9)},
         true},
        {"frei: face-down second card",
         {-1, 0, 0, "", "auf", "frei"},
         {c(H, 2), down(c(H, 3)), c(H, 4)},
         false},
        {"frei: face-down bottom card", {-1, 0, 0, "", "auf", "frei"}, {down(c(H, 2))}, false},
        {"offen: only the first pair counts",
         {-1, 0, 0, "wechsel", "ab", "offen"},
         {c(H, 5), c(P, 4), c(H, 9)},
         true},
        {"offen: every card face up",
         {-1, 0, 0, "wechsel", "ab", "offen"},
         {c(H, 5), down(c(P, 4)), c(H, 9)},
         false},
        {"face-down top card", auf, {c(H, 2), down(c(H, 3))}, false},
        {"face-down card inside", auf, {c(H, 2), down(c(H, 3)), c(H, 4)}, false},
        {"joker takes the next value", auf, {c(H, D), joker(), c(H, A)}, true},
        {"joker on the bottom takes the start card",
         {H, KK, 0, "gleich", "auf", ""},
         {joker(), c(H, A)},
         true},
        {"joker without value carries anything", auf, {joker(), c(H, 9)}, true},
        {"joker without value is no end card", {-1, 0, 5, "", "auf", ""}, {joker(), c(H, 9)}, true},
        {"joker under aufab", aufab, {c(H, 5), joker()}, false},
        {"joker on Herz under wechsel takes a Karo",
         {-1, 0, 0, "wechsel", "ab", ""},
         {c(H, 5), joker(), c(K, 3)},
         true},
        {"joker on Herz under wechsel refuses a Pik",
         {-1, 0, 0, "wechsel", "ab", ""},
         {c(H, 5), joker(), c(P, 3)},
         false},
    };
    // isValidSequence answers -1 for a valid run and 0 for an invalid one. So the boolean is
    // mapped to those two numbers before comparing.
    for (const auto& t : cases) {
        Pile pile = pileOf(t.rules, t.cards);
        EXPECT_EQ(isValidSequence(pile), t.valid ? -1 : 0) << t.what;
    }
}

// slot is the index of the card fixJoker rewrites. expected is the whole card that should be left
// there, suit and value included.
struct JokerCase {
    const char* what;
    Rules rules;
    std::vector<Card> cards;
    int32_t slot;
    Card expected;
};

TEST(SequenceTest, AJokerTakesTheCardTheRulesExpect) {
    const JokerCase cases[] = {
        {"bottom takes the start card", {H, KK, 0, "", "", ""}, {joker(), c(P, 2)}, 0, joker(H, KK)},
        {"alone on an any-start pile", {-1, 0, 0, "", "", ""}, {joker(P, 9)}, 0, joker(0, 0)},
        {"bottom below others keeps its card",
         {-1, 0, 0, "", "", ""},
         {joker(P, 9), c(H, 2)},
         0,
         joker(P, 9)},
        {"auf on a D", {-1, 0, 0, "", "auf", ""}, {c(H, D), joker()}, 1, joker(0, KK)},
        {"auf on an A", {-1, 0, 0, "", "auf", ""}, {c(H, A), joker()}, 1, joker(0, 2)},
        {"ab on a 2", {-1, 0, 0, "", "ab", ""}, {c(H, 2), joker()}, 1, joker(0, A)},
        {"ab3 on a 2", {-1, 0, 0, "", "ab3", ""}, {c(H, 2), joker()}, 1, joker(0, D)},
        {"x2 on a 7", {-1, 0, 0, "", "x2", ""}, {c(H, 7), joker()}, 1, joker(0, A)},
        {"x2 on a K", {-1, 0, 0, "", "x2", ""}, {c(H, KK), joker()}, 1, joker(0, KK)},
        {"value gleich", {-1, 0, 0, "", "gleich", ""}, {c(H, 5), joker(0, 9)}, 1, joker(0, 5)},
        {"aufab leaves it", {-1, 0, 0, "", "aufab", ""}, {c(H, 5), joker(0, 9)}, 1, joker(0, 9)},
        {"suit gleich", {-1, 0, 0, "gleich", "", ""}, {c(P, 5), joker()}, 1, joker(P, 0)},
        {"wechsel on Herz", {-1, 0, 0, "wechsel", "", ""}, {c(H, 5), joker()}, 1, joker(6, 0)},
        {"wechsel on Pik", {-1, 0, 0, "wechsel", "", ""}, {c(P, 5), joker()}, 1, joker(5, 0)},
        {"wechsel on some black", {-1, 0, 0, "wechsel", "", ""}, {joker(6, 5), joker()}, 1, joker(5, 0)},
        {"wechsel on no suit", {-1, 0, 0, "wechsel", "", ""}, {joker(0, 5), joker(H, 0)}, 1, joker(0, 0)},
        {"not a joker", {-1, 0, 0, "gleich", "auf", ""}, {c(H, 5), c(P, 9)}, 1, c(P, 9)},
    };
    // Each case builds a fresh pile, so a joker fixed in one case never carries into the next.
    for (const auto& t : cases) {
        Pile pile = pileOf(t.rules, t.cards);
        // For example, under auf a joker at slot 1 above a Herz D becomes value KK with suit 0.
        // The suit stays 0 because no suit rule is set.
        fixJoker(pile, t.slot);
        EXPECT_EQ(pile.cards[t.slot], t.expected) << t.what;
    }
}

// The pile holds two cards, so slot 2 lies past its top and -1 lies before its bottom. fixJoker
// must change neither that slot nor the joker at slot 1, which keeps its 9.
TEST(SequenceTest, AJokerOutsideThePileIsLeftAlone) {
    Pile pile = pileOf({-1, 0, 0, "", "auf", ""}, {c(H, 5), joker(0, 9)});
    pile.cards[2] = joker(0, 3);
    fixJoker(pile, 2);
    fixJoker(pile, -1);
    EXPECT_EQ(pile.cards[2], joker(0, 3));
    EXPECT_EQ(pile.cards[1], joker(0, 9));
}

// Validating runs the joker fixing on the pile that was passed in. After the call, slot 1 holds
// joker(0, KK), the value auf expects on a D, not the blank joker it was built with.
TEST(SequenceTest, ValidationFixesJokersOnlyInTheCopy) {
    Pile pile = pileOf({-1, 0, 0, "", "auf", ""}, {c(H, D), joker()});
    EXPECT_EQ(isValidSequence(pile), -1);
    EXPECT_EQ(pile.cards[1], joker(0, KK));
}

// A pile whose start condition names a reference pile keeps a pile index where
// the start suit would be: a joker laid there gets no suit from it.
TEST(SequenceTest, AReferenceIndexIsNoSuitForAJoker) {
    // The joker at the bottom loses even its own Pik 9 and ends with suit 0 and value 0. The start
    // value 0 gives no value, and with flagRefOccupied the 3 gives no suit.
    Pile pile = pileOf({3, 0, 0, "", "", ""}, {joker(P, 9)}, flagRefOccupied);
    fixJoker(pile, 0);
    EXPECT_EQ(pile.cards[0], joker(0, 0));
}

} // namespace
