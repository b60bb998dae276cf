/*
 * Decides and carries out card moves between the piles of the global engine. tryMove runs a fixed
 * chain of refusals: stop state, locks, laying rules, push locks, start card, insertion slot,
 * reference pile and capacity. It then copies an anchor card and the moving run into a scratch
 * Pile, which isValidSequence judges by the target's rules. A forward try that fails is retried
 * once with the run reversed. performMove is the step that shifts cards, updates status, turns up
 * a newly exposed card, refills and redraws; checkLocks, canPickUp and fitsAutoRule answer
 * narrower questions, mostly with the same scratch-pile test.
 */
#include "moves.h"

#include <algorithm>
#include <vector>

#include "drawing.h"
#include "engine_state.h"
#include "rules.h"
#include "sequence.h"
#include "sound.h"
#include "table.h"
#include "text_number.h"

namespace {

// Bits of a lock item's parameter: layingKind and takingKind choose which items checkLocks tests,
// and an item carrying inactiveEntry is skipped by both lock checks.
constexpr int32_t layingKind = 8;
constexpr int32_t takingKind = 16;
constexpr int32_t inactiveEntry = 0x20;

// Pile numbers are 1-based, so 0, the "no pile" of a CardPosition, never passes.
bool validPile(int32_t index) {
    return index >= 1 && index <= engine.pileCount;
}

Pile& pileAt(int32_t index) {
    return engine.piles[static_cast<size_t>(index)];
}

bool isFreeOrOpen(const std::string& moveRule) {
    return moveRule == "frei" || moveRule == "offen";
}

bool isFull(const Pile& pile) {
    return pile.count >= pile.capacity;
}

// The pile a reference condition names; an index that names no pile (an
// unresolved reference) stands for an empty pile that is never full.
const Pile* referencePile(const Pile& target) {
    // The target's startSuit field doubles here as the number of its reference pile.
    return validPile(target.startSuit) ? &pileAt(target.startSuit) : nullptr;
}

// Only active push-lock items of the source whose value text contains the target's id count. By
// parameter & 7: 0 always refuses; 1 allows only the single top card onto an empty target; 2
// refuses an empty target; 5 refuses unless the source is stopped; 6 refuses when it is. Other
// modes never refuse.
bool pushLockRefuses(const Pile& source, const CardPosition& from, const Pile& target) {
    for (int32_t l = linkHead(source.pushLockList); l != 0; l = linkNext(l)) {
        int32_t parameter = num(getItemParameter(l));
        if (parameter & inactiveEntry) continue;
        if (getItemValue(l).find(target.id) == std::string::npos) continue;
        bool sourceStopped = (source.flags & (flagStop | flagStopped)) != 0;
        switch (parameter & 7) {
        case 0:
            return true;
        case 1:
            if (target.count != 0 || source.count - from.position != 1) return true;
            break;
        case 2:
            if (target.count == 0) return true;
            break;
        case 5:
            if (!sourceStopped) return true;
            break;
        case 6:
            if (sourceStopped) return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// Only the bottom card of a non-empty target is checked, against startSuit, startValue or both, as
// the two start flag bits select; an empty target always passes.
bool startCardRefuses(const Pile& target) {
    if (target.count == 0) return false;
    const Card& bottom = target.cards[0];
    bool suitOk = bottom.suit == target.startSuit;
    bool valueOk = bottom.value == target.startValue;
    switch (target.flags & flagStartSuitValue) {
    case flagStartSuit:
        return !suitOk;
    case flagStartValue:
        return !valueOk;
    case flagStartSuitValue:
        return !(suitOk && valueOk);
    default:
        return false;
    }
}

// Finds the slot the run goes to and records the card there; false refuses.
bool chooseInsertionSlot(const Pile& target, const Card& moving, CardPosition& to) {
    const std::string& rule = target.insertRule;
    int32_t count = target.count;
    int32_t slot = to.position;
    // Empty or "vorn" lays on top and "hinten" under the bottom. "aussen" keeps the asked slot if
    // it is 0 or beyond the pile, and turns the top slot into "on top". Any other rule is read as
    // a number: k of 1 or more means slot k-1, and k of 0 or less counts down from the top.
    if (rule.empty() || rule == "vorn") {
        slot = count;
        if (count > 0) to.card = target.cards[count - 1];
    } else if (rule == "hinten") {
        if (target.startSuit != -1) {
            if (target.startSuit != 0 && moving.suit != target.startSuit) return false;
            if (target.startValue != 0 && moving.value != target.startValue) return false;
        }
        slot = 0;
        if (count > 0) to.card = target.cards[0];
    } else if (rule == "aussen") {
        // With 5 cards, asking for slot 2 is refused, while asking for slot 4 becomes slot 5, on
        // top.
        if (slot > 0 && slot < count - 1) return false;
        if (slot == count - 1) {
            slot = count;
            if (count > 0) to.card = target.cards[count - 1];
        }
    } else {
        int32_t k = num(rule);
        // With count 5: rule "2" gives slot 1, "0" gives slot 4 and "-1" gives slot 3; a value
        // past the top is cut to count below.
        slot = k >= 1 ? k - 1 : std::max(0, count - 1 + k);
        if (slot < count)
            to.card = target.cards[slot];
        else if (count > 0)
            to.card = target.cards[count - 1];
    }
    if (slot < 0) return false;
    to.position = std::min(slot, count);
    return true;
}

bool referenceRefuses(const Pile& target) {
    const Pile* reference = referencePile(target);
    // With both reference bits set (flagRefFree), only the "occupied" test applies, because it is
    // checked first.
    if (target.flags & flagRefOccupied) return reference == nullptr || reference->count == 0;
    if (target.flags & flagRefFull) return reference == nullptr || !isFull(*reference);
    return false;
}

// Cards of the run that go: all from the source position up, or at most
// maxCount of them, or one for a pile that gives single cards only.
int32_t movingCount(const Pile& source, int32_t position, int32_t maxCount) {
    int32_t run = source.count - position;
    if (source.moveRule == "einzeln") return std::min(run, 1);
    // With 7 cards and the position at 4, the run is 3; maxCount 2 moves 2, while maxCount 0 or 5
    // moves all 3.
    return maxCount > 0 && maxCount < run ? maxCount : run;
}

// Lays count cards of source, from slot `from` up, into target at `slot`.
void moveCards(Pile& source, int32_t from, Pile& target, int32_t slot, int32_t order, int32_t count) {
    // Cards from the slot up are shifted first to open room. Order 1 keeps the run's order, and
    // any other order reverses it: a b c taken from slot 0 are laid as c b a.
    for (int32_t i = target.count - 1; i >= slot; --i) target.cards[i + count] = target.cards[i];
    for (int32_t i = 0; i < count; ++i) {
        int32_t taken = order == 1 ? from + i : from + count - 1 - i;
        target.cards[slot + i] = source.cards[taken];
        ++target.count;
        fixJoker(target, slot + i);
    }
    for (int32_t i = from + count; i < source.count; ++i) source.cards[i - count] = source.cards[i];
    source.count = static_cast<uint8_t>(source.count - count);
    if (count == 1) source.cards[source.count] = Card{};
}

// A pile emptied from its bottom takes the top cards of its refill piles, one
// pile after the other, until it holds a card. Refill piles that refill each
// other would hand one card round for ever; the depth bounds that.
void refill(int32_t sourcePile) {
    // Static depth counts nested calls of refill; once nesting passes pileCount levels, a call
    // returns at once.
    static int32_t depth = 0;
    if (depth > engine.pileCount) return;
    ++depth;
    Pile& source = pileAt(sourcePile);
    // The loop ends as soon as the source holds a card, so a pile that still has cards gets
    // nothing.
    for (int32_t k = 1; k <= engine.pileCount && source.count == 0; ++k) {
        if (source.refillFrom.find(pileAt(k).id) == std::string::npos) continue;
        if (pileAt(k).count == 0) {
            CardPosition empty{k, 0, Card{}};
            // An empty giver is redealt first, and it is skipped if it is still empty afterwards.
            redeal(empty);
        }
        Pile& giver = pileAt(k);
        if (giver.count == 0) continue;
        CardPosition top{k, giver.count - 1, giver.cards[giver.count - 1]};
        CardPosition onto{sourcePile, source.count, Card{}};
        clickMove(top, onto, 0);
    }
    --depth;
}

} // namespace

int32_t tryMove(CardPosition& source, CardPosition& target, int32_t doit, int32_t order, int32_t withRules,
                int32_t noSound, int32_t maxCount) {
    // Gives trueValue when the move is legal, falseValue when it is not, or any nonzero result of
    // the laying rules unchanged.
    if (target.pile == 0 || target.pile == source.pile) return falseValue;
    if (!validPile(target.pile) || !validPile(source.pile)) return falseValue;
    Pile& to = pileAt(target.pile);
    Pile& from = pileAt(source.pile);
    // While the engine is stopped, only targets that are themselves marked stopped accept cards.
    if ((engine.stopFlags & flagStopped) && !(to.flags & flagStopped)) return falseValue;
    if (from.count == 0) return falseValue;
    if (source.position < 0 || source.position >= from.count) return falseValue;
    // The source pile is passed so that lock modes 1 and 3 can see whether this move would empty
    // it or leave it no longer full.
    if (checkLocks(target.pile, layingKind, source.pile) == 0) return falseValue;

    if (order == 1) {
        if (withRules != 0) {
            // A nonzero answer from the laying rules decides the move outright, before any pile
            // rule is asked.
            int32_t fired = runRules(eventLaying, target, source, doit);
            if (fired != 0) return fired;
        }
        // "nein" lets only the top card leave; "umdrehen" always tries the run reversed, and with
        // no count limit.
        if (from.moveRule == "nein" && source.position < from.count - 1) return falseValue;
        if (from.moveRule == "umdrehen") return tryMove(source, target, doit, -1, withRules, noSound, 0);
    }

    if (pushLockRefuses(from, source, to)) return falseValue;
    if (startCardRefuses(to)) return falseValue;
    if (!chooseInsertionSlot(to, source.card, target)) return falseValue;
    if (referenceRefuses(to)) return falseValue;

    // anchor is 1 when cards already lie under the insertion slot, or when a reference pile is in
    // play; its card leads the test pile.
    bool referenced = (to.flags & flagRefFree) != 0;
    int32_t anchor = target.position > 0 || referenced ? 1 : 0;
    int32_t moving = movingCount(from, source.position, maxCount);
    // Laying at slot 0 between two free or open piles judges only the lowest card (anchor 0), or
    // only the reference card (anchor 1); otherwise the whole moving run is judged.
    int32_t tested = target.position == 0 && isFreeOrOpen(from.moveRule) && isFreeOrOpen(to.moveRule)
                         ? 1 - anchor
                         : moving;
    // Anchor plus judged cards must be between 1 and the slot count.
    if (anchor + tested < 1 || anchor + tested > maxPileCards) return falseValue;
    // The capacity counts the cards that really arrive, also where only the
    // lowest of a free run is judged; no pile ever holds more than its slots.
    if (to.count + moving > to.capacity || to.count + moving > maxPileCards) return falseValue;

    Pile test;
    test.count = static_cast<uint8_t>(anchor + tested);
    if (anchor == 1) {
        // -1 is the same value chooseInsertionSlot reads as "no start card to match".
        test.startSuit = -1;
        test.startValue = 0;
        if (target.position > 0) {
            test.cards[0] = to.cards[to.count - 1];
        } else if (const Pile* reference = referencePile(to); reference != nullptr && reference->count > 0) {
            test.cards[0] = reference->cards[reference->count - 1];
        } // an empty reference pile leaves a blank anchor that asks for nothing
    } else {
        test.startSuit = to.startSuit;
        test.startValue = to.startValue;
    }
    for (int32_t i = 0; i < tested; ++i) {
        // Reversed order reads the run from its top: with the position at 2 and 3 moving, slots 4,
        // 3 and 2 follow the anchor.
        int32_t slot = order == 1 ? source.position + i : source.position + moving - 1 - i;
        test.cards[static_cast<size_t>(anchor + i)] = from.cards[static_cast<size_t>(slot)];
    }
    // An open target without an anchor accepts any lowest card, so suit and value become "frei".
    bool openWithoutAnchor = to.moveRule == "offen" && anchor == 0;
    test.suitRule = openWithoutAnchor ? "frei" : to.suitRule;
    test.valueRule = openWithoutAnchor ? "frei" : to.valueRule;
    test.endValue = to.endValue;
    test.moveRule = to.moveRule;
    test.insertRule = to.insertRule;
    test.capacity = to.capacity;
    test.flags = to.flags;

    if (isValidSequence(test) != 0) {
        if (doit != 0) {
            // The snapshot is taken before any card moves.
            takeUndoSnapshot();
            // The count judged above is passed on, so performMove moves exactly those cards.
            performMove(source, target, order, -1, noSound, moving);
        }
        return trueValue;
    }
    // A forward failure is retried once, reversed and with no count limit; free and open sources
    // are not retried.
    if (order == 1 && !isFreeOrOpen(from.moveRule))
        return tryMove(source, target, doit, -1, withRules, noSound, 0);
    return falseValue;
}

int32_t checkMove(CardPosition& source, CardPosition& target) {
    // withRules -1 counts as on, because tryMove only tests it against zero.
    return tryMove(source, target, 0, 1, -1, 0, 0);
}

int32_t makeMove(CardPosition& source, CardPosition& target) {
    return tryMove(source, target, -1, 1, -1, 0, 0);
}

bool fitsWithoutRules(CardPosition& source, CardPosition& target, int32_t maxCount) {
    return tryMove(source, target, 0, 1, 0, 0, maxCount) == trueValue;
}

void performMove(CardPosition& source, CardPosition& target, int32_t order, int32_t valueStop,
                 int32_t noSound, int32_t count) {
    // Bad positions, invalid piles or a move onto the same pile do nothing and report nothing.
    if (source.position < 0 || target.position < 0) return;
    if (!validPile(source.pile) || !validPile(target.pile) || source.pile == target.pile) return;
    Pile& from = pileAt(source.pile);
    Pile& to = pileAt(target.pile);
    if (source.position >= from.count) return;
    source.card = from.cards[source.position];
    int32_t run = from.count - source.position;
    // A count of 0 means the whole run, or 1 for "einzeln"; a larger count is cut to the run.
    if (count == 0) count = from.moveRule == "einzeln" ? 1 : run;
    count = std::min(count, run);
    // The move is dropped if the target would pass its slot count; capacity is not checked here.
    if (count < 1 || to.count + count > maxPileCards) return;
    int32_t slot = std::min<int32_t>(target.position, to.count);

    moveCards(from, source.position, to, slot, order, count);
    updatePileStatus(source, target, valueStop);
    // A face-down card that becomes the top is turned up, and undoAvailable is cleared.
    if (from.count > 0 && from.cards[from.count - 1].state == faceDown) {
        from.cards[from.count - 1].state = 0;
        engine.undoAvailable = 0;
    }
    // Only a move taken from the bottom slot asks for a refill; refill itself does nothing if
    // cards remain.
    if (source.position == 0 && !from.refillFrom.empty()) refill(source.pile);
    if (noSound == 0) playSample(engine.layingSound);
    refreshTable();
    redrawTable(0);
}

// Gives trueValue unless an active item of the pile's lock list that carries lockKind locks it;
// bad pile numbers give falseValue.
int32_t checkLocks(int32_t pile, int32_t lockKind, int32_t otherPile) {
    if (!validPile(pile) || otherPile < 0 || otherPile > engine.pileCount) return falseValue;
    for (int32_t l = linkHead(pileAt(pile).lockList); l != 0; l = linkNext(l)) {
        int32_t parameter = num(getItemParameter(l));
        if ((parameter & lockKind) != lockKind || (parameter & inactiveEntry)) continue;
        std::string named = getItemValue(l);
        int32_t namedCount = 0;
        int32_t hits = 0;
        for (int32_t k = 1; k <= engine.pileCount; ++k) {
            const Pile& other = pileAt(k);
            // A pile counts as named when its id occurs anywhere in the item's value text.
            if (named.find(other.id) == std::string::npos) continue;
            ++namedCount;
            bool layingFromIt = lockKind == layingKind && k == otherPile;
            // By parameter & 7: 1 locks if any named pile is empty, and hits when laying would
            // empty it; 2 hits each non-empty pile; 3 locks if any named pile is not full, and
            // hits when laying from a full one; 4 hits each full pile.
            switch (parameter & 7) {
            case 1:
                if (other.count == 0) return falseValue;
                if (layingFromIt && other.count == 1) ++hits;
                break;
            case 2:
                if (other.count != 0) ++hits;
                break;
            case 3:
                if (other.count < other.capacity) return falseValue;
                if (layingFromIt && other.count == other.capacity) ++hits;
                break;
            case 4:
                if (other.count == other.capacity) ++hits;
                break;
            default:
                break;
            }
        }
        bool locked = false;
        // 0 locks on any hit, 0x400 only when every named pile hits, and 0x800 when some but not
        // all do. With no pile named, 0x400 locks, since 0 hits equal 0 named; with 0xC00, hits
        // never lock.
        switch (parameter & 0xC00) {
        case 0:
            locked = hits > 0;
            break;
        case 0x400:
            locked = hits == namedCount;
            break;
        case 0x800:
            locked = hits > 0 && hits < namedCount;
            break;
        default:
            break;
        }
        if (locked) return falseValue;
    }
    return trueValue;
}

int32_t canPickUp(const CardPosition& position) {
    if (position.card.state == faceDown) return falseValue;
    if (!validPile(position.pile)) return falseValue;
    const Pile& pile = pileAt(position.pile);
    if (position.position < 0 || position.position >= pile.count) return falseValue;
    // Piles showing cards face down or locked give nothing, and while stop is set only piles
    // marked stop do.
    if (pile.flags & (flagShowFaceDown | flagLocked)) return falseValue;
    if ((engine.stopFlags & flagStop) && !(pile.flags & flagStop)) return falseValue;
    if (checkLocks(position.pile, takingKind, 0) == 0) return falseValue;
    const std::string& moveRule = pile.moveRule;
    if (moveRule == "einzeln") return trueValue;
    // These rules keep the cards below the top; the top card itself always goes,
    // so that a pile without any rule (a free cell) still gives its card up.
    bool belowTop = position.position < pile.count - 1;
    if (belowTop && (moveRule == "nein" || (pile.suitRule.empty() && moveRule.empty()))) return falseValue;
    if (moveRule == "frei") return trueValue;
    // Under "gesamt", a card that continues the card beneath it cannot be taken alone from inside
    // its sequence.
    if (moveRule == "gesamt" && position.position > 0) {
        Pile pair = makeTemporaryPile(-1, 0, pile.endValue, pile.suitRule, pile.valueRule, moveRule, "",
                                      pile.capacity, pile.flags,
                                      {pile.cards[position.position - 1], pile.cards[position.position]});
        if (isValidSequence(pair) != 0) return falseValue;
    }

    // The run from the picked card to the top must form a valid sequence under the rules read for
    // picking up.
    RunRules rules = readRuleWord(moveRule, {pile.suitRule, pile.valueRule}, RuleWordPlace::pickUp);
    Pile run = makeTemporaryPile(
        -1, 0, pile.endValue, rules.suitRule, rules.valueRule, moveRule, "", pile.capacity, pile.flags,
        std::vector<Card>(pile.cards.begin() + position.position, pile.cards.begin() + pile.count));
    return isValidSequence(run);
}

int32_t fitsAutoRule(const CardPosition& position, int32_t pile) {
    if (!validPile(pile) || !validPile(position.pile)) return falseValue;
    const Pile& target = pileAt(pile);
    const Pile& source = pileAt(position.pile);
    if (!(target.flags & flagAutoTarget)) return falseValue;
    // The source's top card is checked for the joker flag, whatever position is asked.
    if (source.count == 0 || (source.cards[source.count - 1].cardFlags & jokerFlag)) return falseValue;
    const std::string& rule = target.autoRule;
    if (rule.empty()) return trueValue;

    const Card& card = position.card;
    // The rule is split at spaces; a suit name as a word demands that suit, and a value name
    // demands that value. An auto rule with "Herz" turns away a Pik card at once.
    for (size_t start = 0; start <= rule.size();) {
        size_t end = std::min(rule.find(' ', start), rule.size());
        std::string word = rule.substr(start, end - start);
        for (int32_t s = 1; s <= 4; ++s)
            if (word == suitNames[s] && card.suit != s) return falseValue;
        for (int32_t v = 2; v <= 14; ++v)
            if (word == valueNames[v] && card.value != v) return falseValue;
        start = end + 1;
    }

    RunRules rules = readRuleWord(rule, {"frei", "frei"}, RuleWordPlace::autoTarget);
    std::vector<Card> cards;
    if (target.count > 0) cards.push_back(target.cards[target.count - 1]);
    cards.push_back(card);
    // The test pairs the target's top card, if any, with the moving card; suit and value default
    // to "frei" unless the rule words set them.
    Pile test = makeTemporaryPile(-1, 0, 0, rules.suitRule, rules.valueRule, "", "", -1, target.flags, cards);
    return isValidSequence(test);
}
