/*
 * Reads and writes a pile's settings as text, keyed by German words, for the rule engine.
 * getPileAttribute checks the pile index against both engine.pileCount and the pile vector, then
 * turns the stored field into a word, number or card name. setPileAttribute parses text back into
 * the same fields, and takes a leading + or - as a change to var, max and wiederholung. Start
 * cards, outlines, entry switches and card slots go through the helpers in the anonymous
 * namespace. Changing stopp or gestoppt also recomputes the stop state from pile 1.
 */
#include "pile_attributes.h"

#include <algorithm>

#include "engine_state.h"
#include "table.h"
#include "text_number.h"

namespace {

// The four bits that a start-condition word in writeStartCard clears as a group before it sets its
// own bits.
constexpr uint32_t startConditionFlags = flagStartSuit | flagStartValue | flagRefOccupied | flagRefFull;
// Either bit means startSuit holds a reference pile's index, not a suit.
constexpr uint32_t referenceFlags = flagRefOccupied | flagRefFull;

// Suits outside 1 to 4, such as the -1 of a free start, give an empty name instead of reading past
// the table.
std::string suitName(int32_t suit) {
    return suit >= 1 && suit <= 4 ? suitNames[suit] : "";
}
std::string valueName(int32_t value) {
    return value >= 1 && value <= 14 ? valueNames[value] : "";
}

// The value a value name stands for (2 to 14; "A" is 14), 0 for any other text.
int32_t valueOfName(const std::string& text) {
    int32_t value = 0;
    for (int i = 2; i <= 14; ++i)
        if (text == valueNames[i]) value = i;
    return value;
}

// Suits 1 to 4, or 0 for unknown text, which writeStartSuit treats as no change.
int32_t suitOfName(const std::string& text) {
    int32_t suit = 0;
    for (int i = 1; i <= 4; ++i)
        if (text == suitNames[i]) suit = i;
    return suit;
}

// A leading + or - marks a change to the current value rather than a new value; an empty text
// counts as absolute.
bool isRelative(const std::string& t) {
    return !t.empty() && (t[0] == '+' || t[0] == '-');
}

// Saturates instead of wrapping: a var of 2147483647 changed by +5 stays at 2147483647.
int32_t clampTo(int64_t value, int64_t low, int64_t high) {
    return static_cast<int32_t>(std::clamp(value, low, high));
}

// Strips every leading and trailing blank; an empty or all-blank text gives an empty string.
std::string trimBlanks(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Removes at most one blank from each end, the single blank that writing wraps around fuellen;
// inner blanks stay.
std::string bareId(const std::string& id) {
    std::string bare = id;
    if (!bare.empty() && bare.front() == ' ') bare.erase(0, 1);
    if (!bare.empty() && bare.back() == ' ') bare.pop_back();
    return bare;
}

// A pile whose start condition names a reference pile keeps that pile's index
// in startSuit; it has no start suit of its own.
int32_t ownStartSuit(const Pile& pile) {
    return (pile.flags & referenceFlags) ? 0 : pile.startSuit;
}

std::string truthWord(bool yes) {
    return yes ? "ja" : "nein";
}

// Reading position of "verdeckt" and "status": 1 the bottom card, 0 the top
// card, -1 the card below the top card. -1 when there is no card there.
int32_t readSlot(const Pile& pile, const std::string& argument) {
    // With 5 cards: "1" gives p 0, the bottom; "0" gives -1 + 5 = 4, the top; "-1" gives 3; "7"
    // gives 6, past the pile, so -1.
    int64_t p = static_cast<int64_t>(num(argument)) - 1;
    if (p < 0) p += pile.count;
    return (p < 0 || p >= pile.count) ? -1 : static_cast<int32_t>(p);
}

// Writing position of "status": 1 the bottom card, 0 and -1 the top card.
int32_t writeSlot(const Pile& pile, const std::string& argument) {
    int64_t m = num(argument);
    // With 5 cards: m 2 gives slot 1, m 0 and m -1 give 4, m -2 gives 3; m 6 or m -6 leaves the
    // pile and gives -1.
    int64_t slot = m > 0 ? m - 1 : (m == 0 ? pile.count - 1 : pile.count + m);
    return (slot < 0 || slot >= pile.count) ? -1 : static_cast<int32_t>(slot);
}

// Any keyword other than anzeige and sperre selects the push-lock list.
RuleList entryList(const Pile& pile, const std::string& keyword) {
    if (keyword == "anzeige") return pile.displayList;
    if (keyword == "sperre") return pile.lockList;
    return pile.pushLockList;
}

// Display entries are switched off by an "X" before their value, lock and
// push-lock entries by bit 0x20 of their parameter.
bool entryInactive(const std::string& keyword, int32_t link) {
    if (keyword == "anzeige") return getItemValue(link).starts_with("X");
    return (num(getItemParameter(link)) & 0x20) != 0;
}

// The first entry whose blank-trimmed selector equals id decides; an empty result means the pile
// has no such entry.
std::string readEntrySwitch(const Pile& pile, const std::string& keyword, const std::string& id) {
    for (int32_t l = linkHead(entryList(pile, keyword)); l != 0; l = linkNext(l))
        if (trimBlanks(getItemSelector(l)) == id) return entryInactive(keyword, l) ? "inaktiv" : "aktiv";
    return "";
}

void writeEntrySwitch(const Pile& pile, const std::string& keyword, const std::string& t,
                      const std::string& id) {
    // Words other than aktiv and inaktiv leave every entry unchanged.
    if (t != "aktiv" && t != "inaktiv") return;
    bool switchOff = t == "inaktiv";
    for (int32_t l = linkHead(entryList(pile, keyword)); l != 0; l = linkNext(l)) {
        // Unlike reading, this switches every entry with the id. Entries already in the wanted
        // state are skipped, so an X is never doubled and substr(1) only cuts an X that is there.
        if (trimBlanks(getItemSelector(l)) != id || entryInactive(keyword, l) == switchOff) continue;
        if (keyword == "anzeige") {
            std::string value = getItemValue(l);
            setItemValue(l, switchOff ? "X" + value : value.substr(1));
        } else {
            int32_t parameter = num(getItemParameter(l));
            // Only bit 0x20 changes and the other bits stay: 0x05 switched off becomes 0x25.
            setItemParameter(l, numberText(switchOff ? (parameter | 0x20) : (parameter & ~0x20)));
        }
    }
}

// A free start reads as frei; otherwise suit and value names are joined by a blank, and an unset
// part is left out.
std::string readStartCard(const Pile& pile) {
    int32_t suit = ownStartSuit(pile);
    if (suit == -1) return "frei";
    std::string value = pile.startValue > 0 ? valueName(pile.startValue) : "";
    if (suit <= 0) return value;
    return value.empty() ? suitName(suit) : suitName(suit) + " " + value;
}

// Score entries keep the start card they were given when they were read: a
// later change of the pile's start card does not reach them.
void writeStartCard(Pile& pile, const std::string& t, const std::string& condition) {
    int32_t previousSuit = pile.startSuit;
    int32_t previousValue = pile.startValue;
    if (t == "frei") {
        pile.startSuit = -1;
        pile.startValue = 0;
    } else if (t.empty()) {
        pile.startSuit = 0;
        pile.startValue = 0;
    } else {
        Card card = parseCardSpec(t);
        // A spec without a suit keeps the old suit, but a free -1 becomes 0, so the start is no
        // longer free; a spec without a value keeps the old value.
        pile.startSuit = card.suit != 0 ? card.suit : std::max(previousSuit, 0);
        pile.startValue = card.value != 0 ? card.value : previousValue;
        static const struct {
            const char* word;
            uint32_t bits;
        } conditions[] = {
            {"farbe", flagStartSuit},    {"wert", flagStartValue}, {"farbewert", flagStartSuitValue},
            {"belegt", flagRefOccupied}, {"voll", flagRefFull},    {"frei", flagRefFree}};
        // Only a known condition word changes the flags; an unknown or empty word keeps the
        // current condition.
        for (const auto& c : conditions)
            if (condition == c.word) pile.flags = (pile.flags & ~startConditionFlags) | c.bits;
    }
}

void writeStartSuit(Pile& pile, const std::string& t) {
    // frei frees the whole start only when no start value is set; with a value it only clears the
    // suit. Unknown suit names change nothing.
    if (t == "frei")
        pile.startSuit = pile.startValue == 0 ? -1 : 0;
    else if (t.empty())
        pile.startSuit = 0;
    else if (int32_t suit = suitOfName(t))
        pile.startSuit = suit;
}

// Clearing the value frees a start that has no suit. Any other text binds a free start (suit 0),
// even when the value name is not recognised.
void writeStartValue(Pile& pile, const std::string& t) {
    if (t == "frei") {
        pile.startValue = 0;
        if (pile.startSuit == 0) pile.startSuit = -1;
    } else if (t.empty()) {
        pile.startValue = 0;
    } else {
        if (int32_t value = valueOfName(t)) pile.startValue = value;
        if (pile.startSuit == -1) pile.startSuit = 0;
    }
}

// The value that may follow the top card under the pile's value rule, folded
// onto the circle 2 to 14.
std::string nextValueName(const Pile& pile) {
    // An empty pile counts from value 0.
    int64_t v = pile.count > 0 ? pile.cards[pile.count - 1].value : 0;
    const std::string& rule = pile.valueRule;
    // The rule words are compared as strings, so ab2 to ab9 and auf2 to auf9 step by their digit,
    // and plain ab and auf step by 1.
    if (rule == "ab" || (rule >= "ab2" && rule <= "ab9")) {
        v -= rule.size() == 3 ? rule[2] - '0' : 1;
    } else if (rule == "auf" || (rule >= "auf2" && rule <= "auf9")) {
        v += rule.size() == 4 ? rule[3] - '0' : 1;
    } else if (rule == "x2") {
        v *= 2;
    }
    // Maps any integer to 0 to 12, with + 13 keeping negatives in range. Top 14 under auf gives 15
    // and (26 % 13) = 0, so index 2; top 2 under ab gives 1 and 12, so index 14; top 5 under ab3
    // gives 2 and 0, so index 2.
    int64_t residue = ((v + 11) % 13 + 13) % 13;
    return valueNames[residue + 2];
}

// -1 and -2 mark nein and komplett; any other stored n reads back as n + 1.
std::string readOutline(int32_t outlineSlots) {
    if (outlineSlots == -1) return "nein";
    if (outlineSlots == -2) return "komplett";
    return numberText(static_cast<int64_t>(outlineSlots) + 1);
}

// Outlines are counted as the description writes them: rand n is stored as n - 1.
void writeOutline(Pile& pile, const std::string& t) {
    // komplett takes tightFrom - 2 when 2 * tightFrom - 2 exceeds the capacity, and capacity - 1
    // otherwise: tightFrom 10 with capacity 15 gives 18 > 15, so 8; with capacity 20 it gives 19.
    // A number that is not above 0 changes nothing.
    if (t == "nein")
        pile.outlineSlots = -1;
    else if (t == "komplett")
        pile.outlineSlots = 2 * int64_t{pile.tightFrom} - 2 > pile.capacity
                                ? static_cast<int32_t>(int64_t{pile.tightFrom} - 2)
                                : static_cast<int32_t>(int64_t{pile.capacity} - 1);
    else if (num(t) > 0)
        pile.outlineSlots = num(t) - 1;
}

void setFlag(Pile& pile, uint32_t flag, bool on) {
    if (on)
        pile.flags |= flag;
    else
        pile.flags &= ~flag;
}

// The stop state is always recomputed from pile 1's point of view.
void refreshStopState() {
    // Does nothing when pile 1 does not exist; slot 0 of pile 1 is passed as both positions, with
    // -1.
    if (engine.pileCount < 1 || engine.piles.size() < 2) return;
    CardPosition first{1, 0, engine.piles[1].cards[0]};
    updatePileStatus(first, first, -1);
}

} // namespace

// An index outside the table, or an unknown keyword, gives an empty string, just like an attribute
// that is empty.
std::string getPileAttribute(int32_t index, const std::string& keyword, const std::string& argument) {
    if (index < 1 || index > engine.pileCount || index >= static_cast<int32_t>(engine.piles.size()))
        return "";
    const Pile& pile = engine.piles[static_cast<size_t>(index)];
    if (keyword == "id") return bareId(pile.id);
    if (keyword == "var") return numberText(pile.variable);
    if (keyword == "max") return pile.capacity == unlimited ? "frei" : numberText(pile.capacity);
    if (keyword == "kartenzahl") return numberText(pile.count);
    if (keyword == "wiederholung") return pile.redeals == -1 ? "frei" : numberText(pile.redeals);
    if (keyword == "folgestart") return readStartCard(pile);
    if (keyword == "startfarbe") {
        int32_t suit = ownStartSuit(pile);
        return suit == -1 ? "frei" : suitName(suit);
    }
    if (keyword == "startwert") {
        // Tests the raw startSuit, while startfarbe uses ownStartSuit, which hides a reference
        // index.
        if (pile.startSuit == -1) return "frei";
        return pile.startValue != 0 ? valueName(pile.startValue) : "";
    }
    if (keyword == "folgeende") return pile.endValue != 0 ? valueName(pile.endValue) : "";
    if (keyword == "folgefarbe") return pile.suitRule;
    if (keyword == "folgewert") return pile.valueRule;
    if (keyword == "folgeschieb") return pile.moveRule;
    if (keyword == "einschub") return pile.insertRule;
    // The list as it was written: the blanks that writing wraps around it for
    // the id search are no part of it, so a condition can name the list and an
    // exchange between two piles keeps it as it was.
    if (keyword == "fuellen") return bareId(pile.refillFrom);
    if (keyword == "rand") return readOutline(pile.outlineSlots);
    if (keyword == "sichtbar") return pile.visible == unlimited ? "komplett" : numberText(pile.visible);
    if (keyword == "anzeige" || keyword == "sperre" || keyword == "schiebsperre")
        return readEntrySwitch(pile, keyword, argument);
    if (keyword == "stopp") return truthWord(pile.flags & flagStop);
    if (keyword == "gestoppt") return truthWord(pile.flags & flagStopped);
    if (keyword == "sicht") return (pile.flags & flagShowFaceDown) ? "verdeckt" : "offen";
    if (keyword == "verdeckt") {
        int32_t slot = readSlot(pile, argument);
        // A slot outside the pile reads as empty; otherwise the result is ja when that card is
        // face down.
        return slot < 0 ? "" : truthWord(pile.cards[static_cast<size_t>(slot)].state == faceDown);
    }
    if (keyword == "status") {
        // An empty pile reads as leer whatever the argument.
        if (pile.count == 0) return "leer";
        int32_t slot = readSlot(pile, argument);
        if (slot < 0) return "";
        return pile.cards[static_cast<size_t>(slot)].state == faceDown ? "verdeckt" : "offen";
    }
    if (keyword == "gesperrt") return truthWord(pile.flags & flagLocked);
    if (keyword == "auto") return pile.autoRule;
    if (keyword == "naechster") return nextValueName(pile);
    return "";
}

void setPileAttribute(Pile* target, const std::string& keyword, const std::string& t,
                      const std::string& argument) {
    if (target == nullptr) return;
    Pile& pile = *target;
    if (keyword == "var") {
        // var never drops below 0: 5 changed by -9 gives 0.
        int64_t value = isRelative(t) ? static_cast<int64_t>(pile.variable) + num(t) : num(t);
        pile.variable = clampTo(value, 0, INT32_MAX);
    } else if (keyword == "max") {
        // A relative change applies only to a limited capacity and stays below unlimited, so it
        // cannot turn the pile into frei. On an unlimited pile, num(t) is stored as it stands.
        if (t == "frei" || t.empty())
            pile.capacity = unlimited;
        else if (isRelative(t) && pile.capacity < unlimited)
            pile.capacity = clampTo(static_cast<int64_t>(pile.capacity) + num(t), 0, unlimited - 1);
        else
            pile.capacity = num(t);
    } else if (keyword == "wiederholung") {
        // A relative change to a free (-1) count stores num(t) as it stands; otherwise the sum is
        // clamped to 0 and up.
        if (t == "frei")
            pile.redeals = -1;
        else if (isRelative(t) && pile.redeals >= 0)
            pile.redeals = clampTo(static_cast<int64_t>(pile.redeals) + num(t), 0, INT32_MAX);
        else
            pile.redeals = num(t);
    } else if (keyword == "folgestart") {
        writeStartCard(pile, t, argument);
    } else if (keyword == "startfarbe") {
        writeStartSuit(pile, t);
    } else if (keyword == "startwert") {
        writeStartValue(pile, t);
    } else if (keyword == "folgeende") {
        // Unknown value names, and the empty text, leave the end value as it is.
        if (int32_t value = valueOfName(t)) pile.endValue = value;
    } else if (keyword == "folgefarbe") {
        pile.suitRule = t;
    } else if (keyword == "folgewert") {
        pile.valueRule = t;
    } else if (keyword == "folgeschieb") {
        pile.moveRule = t;
    } else if (keyword == "einschub") {
        pile.insertRule = t;
    } else if (keyword == "fuellen") {
        // The blanks let a search for " id " also match the first and last ids of the list;
        // reading strips them again.
        pile.refillFrom = " " + t + " ";
    } else if (keyword == "rand") {
        writeOutline(pile, t);
    } else if (keyword == "sichtbar") {
        // Keeps only the low 8 bits of the number: 260 becomes 4.
        pile.visible = (t == "komplett" || t.empty()) ? unlimited : static_cast<uint8_t>(num(t) & 0xFF);
    } else if (keyword == "anzeige" || keyword == "sperre" || keyword == "schiebsperre") {
        writeEntrySwitch(pile, keyword, t, argument);
    } else if (keyword == "stopp" || keyword == "gestoppt") {
        setFlag(pile, keyword == "stopp" ? flagStop : flagStopped, t == "ja");
        // Recomputes on every write, even when the flag did not change.
        refreshStopState();
    } else if (keyword == "sicht") {
        setFlag(pile, flagShowFaceDown, t == "verdeckt");
    } else if (keyword == "status") {
        int32_t slot = writeSlot(pile, argument);
        // Any word other than verdeckt turns the card face up.
        if (slot >= 0) pile.cards[static_cast<size_t>(slot)].state = t == "verdeckt" ? faceDown : 0;
    } else if (keyword == "gesperrt") {
        setFlag(pile, flagLocked, t == "ja");
    } else if (keyword == "auto") {
        // ja makes the pile an auto target with no rule of its own; any other text is stored as
        // the rule.
        bool off = t.empty() || t == "nein";
        setFlag(pile, flagAutoTarget, !off);
        pile.autoRule = (off || t == "ja") ? "" : t;
    }
}
