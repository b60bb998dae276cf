/*
 * Judges whether a pile's cards form a legal run, and gives jokers the value and suit their place
 * asks for. readValueRule turns the pile's value-rule word into a kind and a step, and
 * valuesFollow and suitsFollow judge one pair of neighbours. isValidSequence walks the pile from
 * the bottom card up and calls fixJoker on each upper card before judging it, so the jokers in the
 * pile it is given are rewritten. readRuleWord builds suit and value rule strings out of rule
 * words.
 */
#include "sequence.h"

#include <cstdlib>
#include <string>

namespace {

enum class ValueRule { none, down, up, upDown, same, doubled };

struct StepRule {
    ValueRule rule = ValueRule::none;
    int32_t step = 1;
};

// A word is the rule word alone, or lies in byte order between the word with
// the digit 2 and the word with the digit 9; only a word of exactly one digit
// more than the rule word reads its last character as the step.
bool matchesStepWord(const std::string& word, const std::string& rule, int32_t& step) {
    if (word == rule) {
        step = 1;
        return true;
    }
    // Byte order does the range test. For rule "ab", "ab3" passes with step 3. "ab1" sorts before
    // "ab2" and fails. "ab25" passes, but it is two characters longer, so its step stays 1.
    if (word < rule + "2" || word > rule + "9") return false;
    step = word.size() == rule.size() + 1 ? word.back() - '0' : 1;
    return true;
}

StepRule readValueRule(const std::string& word) {
    StepRule r;
    // Any other word, the empty one included, leaves the kind at none. valuesFollow accepts every
    // pair under none, and fixJoker leaves the value alone.
    if (matchesStepWord(word, "ab", r.step))
        r.rule = ValueRule::down;
    else if (matchesStepWord(word, "aufab", r.step))
        r.rule = ValueRule::upDown;
    else if (matchesStepWord(word, "auf", r.step))
        r.rule = ValueRule::up;
    else if (word == "gleich")
        r.rule = ValueRule::same;
    else if (word == "x2")
        r.rule = ValueRule::doubled;
    return r;
}

int32_t residue(int32_t x) {
    // Maps any whole number, negatives too, into 0..12: -3 gives (-3 + 13) % 13 = 10.
    return ((x % 13) + 13) % 13;
}

// The card value of a place on the value circle, K being 13 and A 14.
int32_t circleValue(int32_t x) {
    // 13 gives 13 and 14 gives 14. 15 gives residue(26) + 2 = 2, and 1 gives 14, so past the ace
    // the values wrap back to 2.
    return residue(x + 11) + 2;
}

bool isJoker(const Card& card) {
    return (card.cardFlags & jokerFlag) != 0;
}

bool isFaceDown(const Card& card) {
    return card.state == faceDown;
}

bool valuesFollow(const StepRule& r, int32_t lower, int32_t upper) {
    switch (r.rule) {
    case ValueRule::down:
        // Compares on a circle of 13. With lower 2 and step 1 the upper card must be congruent to
        // 1, so an ace of value 14 follows.
        return residue(lower - upper - r.step) == 0;
    case ValueRule::up:
        return residue(lower + r.step - upper) == 0;
    case ValueRule::doubled:
        return residue(2 * lower - upper) == 0;
    case ValueRule::upDown: {
        // Plain distance, not a residue. 14 and 2 lie 12 apart, which equals 13 - 1, so they
        // follow with step 1, just as 3 and 2 do.
        int32_t d = std::abs(lower - upper);
        return d == r.step || d == 13 - r.step;
    }
    case ValueRule::same:
        return lower == upper;
    case ValueRule::none:
        break;
    }
    return true;
}

bool suitsFollow(const std::string& suitRule, int32_t lower, int32_t upper) {
    if (suitRule == "gleich") return lower == upper;
    // Alternating colours are told by the parity of the suit numbers: 1 on 2 follows, 1 on 3 does
    // not.
    if (suitRule == "wechsel") return (lower & 1) != (upper & 1);
    return true;
}

} // namespace

void fixJoker(Pile& pile, int32_t slot) {
    if (slot < 0 || slot >= pile.count) return;
    Card& joker = pile.cards[slot];
    if (!isJoker(joker)) return;
    if (slot == 0) {
        bool alone = pile.count == 1;
        // With a reference-pile condition the start suit holds a pile index.
        int32_t startSuit = (pile.flags & flagRefFree) ? 0 : pile.startSuit;
        // A bottom joker takes the start value and start suit where these are given. Without them,
        // only a joker alone in the pile is cleared to 0; a joker with cards above it keeps what
        // it has.
        if (pile.startValue > 0)
            joker.value = static_cast<int8_t>(pile.startValue);
        else if (alone)
            joker.value = 0;
        if (startSuit > 0)
            joker.suit = static_cast<uint8_t>(startSuit);
        else if (alone)
            joker.suit = 0;
        return;
    }
    const Card& below = pile.cards[slot - 1];
    int32_t v = below.value;
    int32_t u = below.suit;
    StepRule r = readValueRule(pile.valueRule);
    switch (r.rule) {
    case ValueRule::down:
        // Below a 2 with step 1 this gives circleValue(1) = 14, an ace. Going up, an ace with step
        // 1 gives circleValue(15) = 2.
        joker.value = static_cast<int8_t>(circleValue(v - r.step));
        break;
    case ValueRule::up:
        joker.value = static_cast<int8_t>(circleValue(v + r.step));
        break;
    case ValueRule::doubled:
        joker.value = static_cast<int8_t>(circleValue(2 * v));
        break;
    case ValueRule::same:
        joker.value = static_cast<int8_t>(v);
        break;
    case ValueRule::upDown:
    case ValueRule::none:
        break;
    }
    if (pile.suitRule == "gleich") {
        joker.suit = static_cast<uint8_t>(u);
    } else if (pile.suitRule == "wechsel") {
        // An odd suit below gives 6 and an even one gives 5, which is the opposite parity, so the
        // pair passes suitsFollow. A suit above 6 leaves the joker's suit unchanged.
        if (u == 1 || u == 3 || u == 5)
            joker.suit = 6;
        else if (u == 2 || u == 4 || u == 6)
            joker.suit = 5;
        else if (u == 0)
            joker.suit = 0;
    }
}

namespace {

// The words that give a value rule from their fifth character on.
bool isStepWord(const std::string& word, RuleWordPlace place) {
    int32_t step = 0;
    // Picking up accepts the prefix followed by at most one more character. Auto targets accept
    // the words matchesStepWord accepts, as long as they hold no blank. A condition accepts any
    // word longer than "wert" that starts with it.
    switch (place) {
    case RuleWordPlace::pickUp:
        return (word.starts_with("wertaufab") && word.size() < 11) ||
               (word.starts_with("wertauf") && word.size() < 9) ||
               (word.starts_with("wertab") && word.size() < 8);
    case RuleWordPlace::autoTarget:
        return word.find(' ') == std::string::npos &&
               (matchesStepWord(word, "wertauf", step) || matchesStepWord(word, "wertab", step) ||
                matchesStepWord(word, "wertaufab", step));
    case RuleWordPlace::condition:
        return word.size() > 4 && word.starts_with("wert");
    }
    return false;
}

} // namespace

RunRules readRuleWord(const std::string& word, RunRules rules, RuleWordPlace place) {
    if (place == RuleWordPlace::pickUp && word == "offen") return {"frei", "frei"};
    size_t blank = word.find(' ');
    if (word == "farbe")
        rules.suitRule = "gleich";
    else if (word == "farbwechsel")
        rules.suitRule = "wechsel";
    else if (word == "wert")
        rules.valueRule = "gleich";
    else if (isStepWord(word, place))
        rules.valueRule = word.substr(4);
    else if (place != RuleWordPlace::condition && blank != std::string::npos)
        rules = {word.substr(0, blank), word.substr(blank + 1)};
    return rules;
}

int32_t isValidSequence(Pile& pile) {
    int32_t count = pile.count;
    if (count == 0) return trueValue;
    // A start suit of -1 passes this test and skips the start-card check below.
    if (pile.startSuit == 0 && pile.startValue == 0) return falseValue;

    // Under "frei" only the bottom pair is judged, and both of its cards must be face up. Under
    // "offen" the end value is ignored and only the bottom pair is judged by the rules; higher
    // cards are checked for being face down and nothing else.
    bool freeRun = pile.moveRule == "frei";
    bool openRun = pile.moveRule == "offen";
    int32_t endValue = pile.endValue;
    if (freeRun && (isFaceDown(pile.cards[0]) || (count > 1 && isFaceDown(pile.cards[1])))) return falseValue;
    if (openRun) endValue = 0;

    Card& bottom = pile.cards[0];
    if (isJoker(bottom)) {
        if (pile.startValue > 0) bottom.value = static_cast<int8_t>(pile.startValue);
        if (pile.startSuit > 0) bottom.suit = static_cast<uint8_t>(pile.startSuit);
    } else if (pile.startSuit != -1) {
        if (pile.startSuit != 0 && bottom.suit != pile.startSuit) return falseValue;
        if (pile.startValue != 0 && bottom.value != pile.startValue) return falseValue;
    }
    if (isFaceDown(pile.cards[count - 1])) return falseValue;

    StepRule valueRule = readValueRule(pile.valueRule);
    bool noRules = pile.suitRule.empty() && pile.valueRule.empty();
    for (int32_t s = 0; s + 1 < count; ++s) {
        const Card& lower = pile.cards[s];
        if (isFaceDown(lower)) return falseValue;
        if (openRun && s > 0) continue;
        fixJoker(pile, s + 1);
        const Card& upper = pile.cards[s + 1];
        if (lower.value > 0) {
            if (!valuesFollow(valueRule, lower.value, upper.value)) return falseValue;
            // Under up-down a joker on top has no fixed value, so the pair is refused.
            if (valueRule.rule == ValueRule::upDown && isJoker(upper)) return falseValue;
        }
        // A card of the end value may lie only at the top.
        if (endValue != 0 && lower.value == endValue) return falseValue;
        if (lower.suit > 0 && !suitsFollow(pile.suitRule, lower.suit, upper.suit)) return falseValue;
        // Without either rule, any pile of two or more cards fails at its first pair.
        if (noRules) return falseValue;
        if (freeRun) return trueValue;
    }
    return trueValue;
}
