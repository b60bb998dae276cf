/*
 * Decides which rule records fire for a table event and runs their statements. runRules picks the
 * phase or action records and starts at record 1. For each record the event triggers, every
 * condition (conditionHolds) and every comparison (comparisonHolds) must hold, and the walk then
 * follows nextOnSuccess or nextOnFailure, so the records form a linked program bounded by
 * maxRecordVisits. Selector texts pick piles after expandReferences has replaced their word#name
 * references with relation values. Parameters carry a relation code in bits 0x700, which
 * compareByRelation decodes; hexField and signed16 read the other fields.
 */
#include "rules.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "clock.h"
#include "drawing.h"
#include "engine_state.h"
#include "loader.h"
#include "moves.h"
#include "pile_attributes.h"
#include "sequence.h"
#include "sound.h"
#include "statements.h"
#include "table.h"
#include "text_number.h"

namespace {

// The card a "karte" condition looks at: p < 0 from the top (-1 the top card),
// 0 the top card as well, p > 0 from the bottom (1 the bottom card). False
// when the pile is empty or has no card there.
bool cardForPosition(const Pile& pile, int32_t p, Card& card) {
    // With 5 cards: p -1 and p 0 give slot 4, p -5 gives slot 0, p 2 gives slot 1; p 6 or p -6
    // lies past the pile.
    if (pile.count == 0 || std::abs(p) > pile.count) return false;
    int32_t slot = p < 0 ? pile.count + p : p == 0 ? pile.count - 1 : p - 1;
    card = pile.cards[slot];
    return true;
}

bool cardConditionHolds(const Pile& pile, const std::string& value, const std::string& parameter) {
    Card spec = parseCardSpec(value);
    // The parameter holds two 4-digit hex fields, the relation code and then the position as a
    // signed 16-bit number: 0100FFFF means equality on the top card (-1).
    int32_t code = hexField(parameter, 0, 4);
    int32_t p = signed16(hexField(parameter, 4, 4));
    Card c;
    if (!cardForPosition(pile, p, c)) return false;
    // Under the not-equal relation a card qualifies when any part named in the spec differs, so a
    // spec with neither suit nor value never holds.
    if ((code & 0x700) == 0x600)
        return (spec.suit > 0 && c.suit != spec.suit) || (spec.value > 0 && c.value != spec.value);
    // Otherwise a given suit must match exactly and only the value goes through the relation; a
    // spec value of 0 accepts any value.
    if (spec.suit > 0 && c.suit != spec.suit) return false;
    return spec.value == 0 || compareByRelation(c.value, spec.value, code) != 0;
}

bool sequenceConditionHolds(const Pile& pile, const std::string& keyword, const std::string& value,
                            const std::string& parameter) {
    RunRules rules = readRuleWord(parameter, {pile.suitRule, pile.valueRule}, RuleWordPlace::condition);

    // The whole pile forms the run to be judged, also for "folge"; an empty pile
    // is an empty run and never depends on what its slots held before.
    std::vector<Card> cards(pile.cards.begin(), pile.cards.begin() + pile.count);
    int32_t startSuit = -1;
    int32_t startValue = 0;
    // folge judges the run with a free start (-1, 0). start and startfolge use the card named in
    // the value, or the pile's own start card when the value names neither suit nor value.
    if (keyword != "folge") {
        Card spec = parseCardSpec(value);
        if (spec.suit > 0 || spec.value > 0) {
            startSuit = spec.suit;
            startValue = spec.value;
        } else {
            startSuit = pile.startSuit;
            startValue = pile.startValue;
        }
    }
    // Only the rules and the start differ from the pile; the end value, move and insert rules,
    // capacity and flags are copied, and the real pile is not touched.
    Pile test = makeTemporaryPile(startSuit, startValue, pile.endValue, rules.suitRule, rules.valueRule,
                                  pile.moveRule, pile.insertRule, pile.capacity, pile.flags, cards);
    return isValidSequence(test) != 0;
}

bool layableConditionHolds(const std::string& selector, const std::string& value,
                           const std::string& parameter, const RuleWalk& walk) {
    // The blanks end a reference at the end of the list and let pile ids match as whole words.
    std::string targets = expandReferences(" " + value + " ", walk.source.pile, walk.target.pile);
    int32_t f = num(parameter);
    for (int32_t k = 1; k <= engine.pileCount; ++k) {
        if (!picksPile(selector, k, walk.source.pile, walk.target.pile)) continue;
        for (int32_t m = 1; m <= engine.pileCount; ++m) {
            if (m == k || !picksPile(targets, m, walk.source.pile, walk.target.pile)) continue;
            const Pile& from = engine.piles[k];
            const Pile& to = engine.piles[m];
            // Bit 0x8000 keeps only pairs whose source pile holds no more cards than the target;
            // bit 0x10000 keeps only pairs where it holds more. 0x8000 wins when both are set.
            if (f & 0x8000) {
                if (from.count > to.count) continue;
            } else if ((f & 0x10000) && from.count <= to.count) {
                continue;
            }
            // The source selector moves the run from its grabbed position, while any other pile
            // offers its top card; the target slot is the first free one.
            int32_t slot = selector == " quelle " ? walk.source.position : from.count - 1;
            CardPosition source{k, slot, cardAt(k, slot)};
            CardPosition target{m, to.count, cardAt(m, to.count)};
            if (fitsWithoutRules(source, target)) return true;
        }
    }
    return false;
}

bool attributeConditionHolds(int32_t pile, const std::string& keyword, const std::string& value,
                             const std::string& parameter, const RuleWalk& walk) {
    std::string expected = substituteRandomCard(value);
    // These keywords always test text for equality, whatever relation the parameter holds; their
    // parameter is passed on as the slot or entry argument.
    bool fixedEquality = keyword == "sicht" || keyword == "status" || keyword == "verdeckt" ||
                         keyword == "anzeige" || keyword == "sperre" || keyword == "schiebsperre";
    int32_t code = fixedEquality ? 0x100 : num(parameter);
    // quelle or ziel as the expected value compares with the same attribute of the source or
    // target pile.
    if (expected == "quelle")
        expected = getPileAttribute(walk.source.pile, keyword, parameter);
    else if (expected == "ziel")
        expected = getPileAttribute(walk.target.pile, keyword, parameter);
    std::string actual = getPileAttribute(pile, keyword, parameter);
    // For id the expected value is a blank-separated list, and the pile's id must be one of its
    // words.
    if (keyword == "id") return (" " + expected + " ").find(" " + actual + " ") != std::string::npos;
    if ((code & 0x700) == 0x100) return actual == expected;
    // Every other case compares numbers; a parameter with no relation bits holds for any value.
    return compareByRelation(num(actual), num(expected), code) != 0;
}

bool conditionHolds(int32_t link, const RuleWalk& walk) {
    std::string keyword = getItemKeyword(link);
    std::string value = getItemValue(link);
    std::string parameter = getItemParameter(link);
    // legezahl needs no pile: 3 moving cards against value 2 under relation 0x200 (greater) hold.
    if (keyword == "legezahl")
        return compareByRelation(movingRunLength(walk.source), num(value), num(parameter));

    std::string selector = expandReferences(getItemSelector(link), walk.source.pile, walk.target.pile);
    if (keyword == "legbar") return layableConditionHolds(selector, value, parameter, walk);
    // The condition holds when any selected pile satisfies it; a selector that picks no pile
    // fails.
    for (int32_t p = 1; p <= engine.pileCount; ++p) {
        if (!picksPile(selector, p, walk.source.pile, walk.target.pile)) continue;
        const Pile& pile = engine.piles[p];
        bool holds = false;
        if (keyword == "karte")
            holds = cardConditionHolds(pile, value, parameter);
        else if (keyword == "start" || keyword == "startfolge" || keyword == "folge")
            holds = sequenceConditionHolds(pile, keyword, value, parameter);
        else
            holds = attributeConditionHolds(p, keyword, value, parameter, walk);
        if (holds) return true;
    }
    return false;
}

// Compares suit parity (0x800 differs, 0x1800 equal) or suit identity (0x1000 same, 0x2000
// different); any other code holds.
bool colourCodeHolds(const Card& a, const Card& b, int32_t code) {
    switch (code) {
    case 0x800:
        return (a.suit & 1) != (b.suit & 1);
    case 0x1800:
        return (a.suit & 1) == (b.suit & 1);
    case 0x1000:
        return a.suit == b.suit;
    case 0x2000:
        return a.suit != b.suit;
    default:
        return true;
    }
}

bool pairHolds(const std::string& keyword, const Card& a, const Card& b, int32_t n, int32_t code) {
    int32_t av = a.value;
    int32_t bv = b.value;
    if (keyword == "summe") return compareByRelation(av + bv, n, code);
    // The difference wraps round 13: values 3 and 12 give (3 - 12 + 13) % 13 = 4.
    if (keyword == "differenz") return compareByRelation((av - bv + 13) % 13, n, code);
    if (keyword == "abstand") {
        // The shorter way round 13: 3 and 12 are 9 apart, which folds to 13 - 9 = 4.
        int32_t d = std::abs(av - bv);
        if (d > 6) d = 13 - d;
        return compareByRelation(d, n, code);
    }
    if (keyword == "wert") return compareByRelation(av, bv, code);
    if (keyword == "farbe") return colourCodeHolds(a, b, code);
    return compareByRelation(0, n, code);
}

bool comparisonHolds(int32_t link, const RuleWalk& walk) {
    std::string keyword = getItemKeyword(link);
    int32_t parameter = num(getItemParameter(link));
    // The low 5 bits give n (0 to 31); bits 0x3F00 carry the relation in 0x700 and the colour
    // codes from 0x800 up.
    int32_t n = parameter & 0x1F;
    int32_t code = parameter & 0x3F00;
    std::string first = expandReferences(getItemSelector(link), walk.source.pile, walk.target.pile);
    std::string second = expandReferences(getItemValue(link), walk.source.pile, walk.target.pile);
    for (int32_t k = 1; k <= engine.pileCount; ++k) {
        const Pile& a = engine.piles[k];
        if (a.count == 0 || !picksPile(first, k, walk.source.pile, walk.target.pile)) continue;
        for (int32_t m = 1; m <= engine.pileCount; ++m) {
            const Pile& b = engine.piles[m];
            if (m == k || b.count == 0 || !picksPile(second, m, walk.source.pile, walk.target.pile)) continue;
            if (pairHolds(keyword, a.cards[a.count - 1], b.cards[b.count - 1], n, code)) return true;
        }
    }
    return false;
}

// An empty list holds; the first item that fails ends the check.
bool allHold(RuleList list, bool (*holds)(int32_t, const RuleWalk&), const RuleWalk& walk) {
    for (int32_t link = linkHead(list); link != 0; link = linkNext(link))
        if (!holds(link, walk)) return false;
    return true;
}

void fireRecord(const RuleRecord& record, RuleWalk& walk) {
    // The snapshot comes before any statement, so undo returns to the table as it was before the
    // record fired.
    takeUndoSnapshot();
    // Redrawing stays off while the statements run, so the table is refreshed and drawn once at
    // the end.
    engine.redrawEnabled = 0;
    // Statements set these flags; the laying sound plays only when a card was laid and no
    // statement played a sound itself.
    walk.laid = false;
    walk.sounded = false;
    for (int32_t link = linkHead(record.statements); link != 0; link = linkNext(link))
        runStatement(link, walk);
    engine.redrawEnabled = -1;
    refreshTable();
    redrawTable(0);
    if (record.triggers & triggerEndsUndo) engine.undoAvailable = 0;
    if (walk.laid && !walk.sounded) playSample(engine.layingSound);
}

// The pile whose bare id is word, as a reference names it.
int32_t pileNamedBy(const std::string& word, int32_t sourcePile, int32_t targetPile) {
    // Any word other than quelle and ziel is matched against ids stored with one blank on each
    // side; no match gives 0, which relationValue rejects.
    if (word == "quelle") return sourcePile;
    if (word == "ziel") return targetPile;
    std::string id = " " + word + " ";
    for (int32_t p = 1; p <= engine.pileCount; ++p)
        if (engine.piles[p].id == id) return p;
    return 0;
}

// The value of the relation entry " name " of the pile; false when there is none.
bool relationValue(int32_t pile, const std::string& name, std::string& value) {
    // The first entry whose selector equals " name " exactly gives the value.
    if (!isTablePile(pile)) return false;
    std::string selector = " " + name + " ";
    for (int32_t link = linkHead(engine.piles[pile].relationList); link != 0; link = linkNext(link)) {
        if (getItemSelector(link) == selector) {
            value = getItemValue(link);
            return true;
        }
    }
    return false;
}

} // namespace

bool isTablePile(int32_t pile) {
    return pile >= 1 && pile <= engine.pileCount && pile < static_cast<int32_t>(engine.piles.size());
}

Card cardAt(int32_t pile, int32_t slot) {
    // Slots up to maxPileCards - 1 are read even past the pile's count; a pile outside the table
    // or a slot out of range gives a default Card.
    if (!isTablePile(pile) || slot < 0 || slot >= maxPileCards) return Card{};
    return engine.piles[pile].cards[slot];
}

// Reads up to length hex digits in either case and stops at the first other character or at the
// end: "01A0" gives 0x1A0 = 416, "1Z" gives 1, an empty field 0.
int32_t hexField(const std::string& text, size_t from, size_t length) {
    int32_t number = 0;
    for (size_t i = from; i < text.size() && i < from + length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isxdigit(c)) break;
        number = number * 16 + (std::isdigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return number;
}

// Reads the low 16 bits as two's complement: 0xFFFF gives -1, 0x8000 gives -32768, 0x0003 gives 3.
int32_t signed16(int32_t number) {
    return static_cast<int16_t>(static_cast<uint16_t>(number));
}

// Counts the cards from the source position up to the top: count 7 and position 4 give 3.
int32_t movingRunLength(const CardPosition& source) {
    if (!isTablePile(source.pile)) return 0;
    return engine.piles[source.pile].count - source.position;
}

// -1 means the relation holds and 0 that it fails; 0x100 to 0x600 stand for ==, >, >=, <, <=, !=,
// and 0 or 0x700 always hold.
int32_t compareByRelation(int32_t a, int32_t b, int32_t code) {
    switch (code & 0x700) {
    case 0x100:
        return a == b ? -1 : 0;
    case 0x200:
        return a > b ? -1 : 0;
    case 0x300:
        return a >= b ? -1 : 0;
    case 0x400:
        return a < b ? -1 : 0;
    case 0x500:
        return a <= b ? -1 : 0;
    case 0x600:
        return a != b ? -1 : 0;
    default:
        return -1;
    }
}

// Apart from quelle and ziel, a pile is picked when its blank-wrapped id occurs anywhere in the
// selector text.
bool picksPile(const std::string& selector, int32_t pile, int32_t sourcePile, int32_t targetPile) {
    if (selector == " quelle ") return pile == sourcePile;
    if (selector == " ziel ") return pile == targetPile;
    return isTablePile(pile) && selector.find(engine.piles[pile].id) != std::string::npos;
}

// A replaced reference is scanned again from the blank before it, so that a
// value may hold references of its own; the number of replacements and the
// length of the text are bounded, so that a value that names itself ends.
std::string expandReferences(const std::string& text, int32_t sourcePile, int32_t targetPile) {
    if (text.find('#') == std::string::npos) return text;
    std::string out = text;
    size_t lastBlank = 0; // the first character counts as a blank
    size_t hash = std::string::npos;
    int32_t replacements = 0;
    for (size_t i = 1; i < out.size(); ++i) {
        char c = out[i];
        if (hash == std::string::npos) {
            if (c == ' ') lastBlank = i;
            if (c == '#') hash = i;
            continue;
        }
        // A reference word#name ends at the next blank or #, so a reference at the very end of the
        // text stays as written.
        if (c != ' ' && c != '#') continue;
        // In " a#x " the word is a and the name is x.
        std::string word = out.substr(lastBlank + 1, hash - lastBlank - 1);
        std::string name = out.substr(hash + 1, i - hash - 1);
        std::string value;
        if (!relationValue(pileNamedBy(word, sourcePile, targetPile), name, value)) continue;
        // The whole reference, word included, is replaced, and its terminating character stays.
        std::string replaced = out.substr(0, lastBlank + 1) + value + out.substr(i);
        // Past either limit the latest replacement is dropped and the text expanded so far is
        // returned.
        if (++replacements > maxReferenceExpansions || replaced.size() > maxExpandedLength) break;
        out = std::move(replaced);
        hash = std::string::npos;
        i = lastBlank; // the loop steps on to the first inserted character
    }
    return out;
}

int32_t runRules(RuleEvent event, CardPosition& target, CardPosition& source, int32_t doit) {
    // Returns 0 without looking at any rule when the target is not a table pile, or when a laying
    // event has no source.
    if (target.pile == 0 || !isTablePile(target.pile)) return 0;
    if ((event & eventLaying) && source.pile == 0) return 0;
    target.card = cardAt(target.pile, target.position);
    if (source.pile > 0) source.card = cardAt(source.pile, source.position);

    bool phase = (event & phaseEvents) != 0;
    const std::vector<RuleRecord>& records = phase ? engine.phaseRules : engine.actionRules;
    int32_t count = phase ? engine.phaseRuleCount : engine.actionRuleCount;
    // Records are numbered from 1, so count is kept below the vector size.
    if (count >= static_cast<int32_t>(records.size())) count = static_cast<int32_t>(records.size()) - 1;
    RuleWalk walk{event, target, source};
    int32_t result = 0;
    int32_t i = 1;
    // Links may form loops; the walk ends after maxRecordVisits visits or at a link outside
    // 1..count, such as 0.
    for (int32_t visits = 0; i >= 1 && i <= count && visits < maxRecordVisits; ++visits) {
        plat::sleepMs(1);
        const RuleRecord& record = records[i];
        // A record the event does not trigger passes on to the next index, not to its failure
        // link.
        if ((event & record.triggers) == 0) {
            ++i;
            continue;
        }
        if (!allHold(record.conditions, conditionHolds, walk) ||
            !allHold(record.comparisons, comparisonHolds, walk)) {
            i = record.nextOnFailure;
            continue;
        }
        // A matching record with no statements stops the walk at once with -2.
        if (record.statements == 0) return -2;
        // doit 0 only asks whether some record would fire: it returns -1 at the first match and
        // runs nothing.
        if (doit == 0) return -1;
        fireRecord(record, walk);
        result = -1;
        i = record.nextOnSuccess;
    }
    return result;
}
