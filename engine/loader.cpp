// The description loader: the element loop with its contexts and placeholders,
// the game settings, rule sets, levels and the deck pool.
#include "loader.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "clock.h"
#include "engine_state.h"
#include "input.h"
#include "random.h"
#include "screen.h"
#include "text_number.h"

namespace {

// Counts the loadDescription calls now running; regel, level, vorlage and feld content all
// re-enter it, so this depth bounds the recursion.
int nestingDepth = 0;

std::string suitName(int32_t suit) {
    return suit >= 0 && suit <= 4 ? suitNames[suit] : "";
}
std::string valueName(int32_t value) {
    return value >= 0 && value <= 14 ? valueNames[value] : "";
}

// C++ % keeps the sign of a, so adding m lifts a negative remainder: a = -3, m = 13 gives (-3 +
// 13) % 13 = 10.
int32_t positiveModulo(int32_t a, int32_t m) {
    return ((a % m) + m) % m;
}

// ---- rule sets ----

std::string ruleSetRequestLine(int n) {
    return " Druecken Sie eine Taste von 1 - " + std::to_string(n) + ", um eine Regel auszuwaehlen! ";
}

// The request is split at the last blank that still fits a line of the table width.
void printRuleSetRequest(int n) {
    // Example: with 40 table columns c = 48. A request at least that long breaks before the last
    // blank among its first 48 characters, and that blank opens the second line; with no such
    // blank the whole request goes to the second line. A shorter request prints all but its final
    // blank on the first line.
    std::string request = ruleSetRequestLine(n);
    int length = static_cast<int>(request.size());
    int c = roundToInt(engine.tableColumns * 1.25 - 2);
    int p = length;
    if (c <= length) {
        p = 1;
        for (int i = c; i >= 1; --i) {
            if (request[i - 1] == ' ') {
                p = i;
                break;
            }
        }
    }
    plat::printLine(request.substr(0, p - 1));
    plat::printLine(request.substr(p - 1));
}

// Returns only with a valid choice: keys that do not read as a number in 1..n are ignored, and an
// empty key calls plat::sleepMs before the next poll.
int askForRuleSet(const std::vector<std::string>& labels) {
    int n = static_cast<int>(labels.size());
    plat::printLine("");
    plat::printLine(" Es stehen mehrere Regeln zur Auswahl:");
    plat::printLine("");
    for (int j = 1; j <= n; ++j) plat::printLine(" " + std::to_string(j) + ") " + labels[j - 1]);
    plat::printLine("");
    printRuleSetRequest(n);
    plat::printLine("");
    for (;;) {
        std::string key = plat::inkey();
        if (key.empty()) {
            plat::sleepMs(-1);
            continue;
        }
        int chosen = num(key);
        if (chosen >= 1 && chosen <= n) return chosen;
    }
}

// Only regel children count, up to maxRuleSets, so each choice is one key 1..9; the walk ends at
// the first element without a tag. A preset ruleSetNumber within 1..n wins, a lone rule is taken
// without asking, and with no regel chosenRuleId keeps its value.
void loadRuleSets(const std::string& content) {
    std::vector<std::string> ids;
    std::vector<std::string> labels;
    XmlWalk children = startXmlWalk(content);
    while (!xmlWalkRest(children).empty() && static_cast<int>(ids.size()) < maxRuleSets) {
        XmlElement child = nextXmlElement(children);
        if (child.tagName.empty()) break;
        if (child.tagName == "regel") {
            ids.push_back(getXmlAttribute(child, "id"));
            labels.push_back(substituteRandomCard(child.content));
        }
    }
    int n = static_cast<int>(ids.size());
    if (engine.ruleSetNumber >= 1 && engine.ruleSetNumber <= n) {
        engine.chosenRuleId = ids[engine.ruleSetNumber - 1];
    } else if (n == 1) {
        engine.chosenRuleId = ids[0];
    } else if (n >= 2) {
        engine.chosenRuleId = ids[askForRuleSet(labels) - 1];
    }
}

// ---- marking colours ----

void loadMarkColour(XmlElement& element) {
    // The colour is read as hexadecimal through num with &h. stopp without a colour keeps the
    // current stop colour, korrekt without one falls back to 0x8800, and other content changes
    // nothing.
    std::string colour = getXmlAttribute(element, "farbe");
    if (element.content == "stopp") {
        if (!colour.empty()) engine.stopMarkColour = num("&h" + colour);
    } else if (element.content == "korrekt") {
        engine.correctMarkColour = colour.empty() ? 0x8800 : num("&h" + colour);
    }
}

// ---- the deck pool ----

void appendPoolCard(int32_t suit, int32_t value, int16_t flags) {
    if (engine.deckPoolCount >= deckPoolSize) return; // the pool keeps its first 208 cards
    Card card;
    card.suit = static_cast<uint8_t>(suit);
    card.value = static_cast<int8_t>(value);
    card.cardFlags = flags;
    engine.deckPool[engine.deckPoolCount++] = card;
}

int32_t drawBelow(int32_t range) {
    return static_cast<int32_t>(std::floor(plat::randomDraw() * range));
}

// If the last but one character is x, the last digit, capped at 4, is the deck count. Otherwise a
// multiple of 52 up to 208, or of 32 up to 128, is split into decks, e.g. 104 gives 2 decks of 52.
// Zero takes the 52 branch with no decks. Cards add to whatever the pool already holds, and
// deckType packs decks * 256 + t.
void loadDecks(const std::string& content) {
    int32_t t = num(content);
    int32_t decks = 0;
    if (content.size() >= 2 && content[content.size() - 2] == 'x') {
        decks = std::min<int32_t>(num(content.substr(content.size() - 1)), 4);
    } else if (t % 52 == 0 && t <= 208) {
        decks = t / 52;
        t = 52;
    } else if (t % 32 == 0 && t <= 128) {
        decks = t / 32;
        t = 32;
    }
    engine.randomSuit = drawBelow(4) + 1;
    if (t == 32 || t == 52) {
        int32_t lowest = t == 32 ? 7 : 2;
        for (int32_t k = 1; k <= decks; ++k) {
            // With an even deck count each even-numbered deck gets the second back, e.g. deck 2 of
            // 2; three decks all share the first back.
            int16_t back = decks % 2 == 0 && k % 2 == 0 ? secondBackFlag : 0;
            for (int32_t value = lowest; value <= 14; ++value)
                for (int32_t suit = 1; suit <= 4; ++suit) appendPoolCard(suit, value, back);
        }
        engine.randomValue = t == 32 ? drawBelow(8) + 7 : drawBelow(13) + 2;
    }
    // A huge count before the x wraps like any number read instead of overflowing.
    engine.deckType = static_cast<int32_t>(int64_t{decks} * 256 + t);
}

struct CardWords {
    int32_t suit = 5;   // 1..4, 5 none
    int32_t value = 15; // 2..14, 15 none
};

// A one-word content is a value word when it is shorter than valueWordLimit.
CardWords splitCardWords(const std::string& content, size_t valueWordLimit) {
    std::string suitWord;
    std::string valueWord;
    size_t blank = content.find(' ');
    if (blank != std::string::npos) {
        suitWord = content.substr(0, blank);
        valueWord = content.substr(blank + 1);
    } else if (content.size() < valueWordLimit) {
        valueWord = content;
    } else {
        suitWord = content;
    }
    CardWords words;
    for (int32_t i = 1; i <= 4; ++i)
        if (suitWord == suitNames[i]) words.suit = i;
    for (int32_t i = 2; i <= 14; ++i)
        if (valueWord == valueNames[i]) words.value = i;
    return words;
}

// The low byte of deckType is the card count per deck: a 32-card deck starts at 7, anything else
// at 2.
int32_t lowestDeckValue() {
    return (engine.deckType & 0xFF) == 32 ? 7 : 2;
}

// The familie bounds keep a family whole within the 208-card pool: four suits fit while at most
// 204 cards are held, 13 values while at most 195, and 8 values of a 32-card deck while at most
// 200; otherwise nothing is added. einzel needs both words recognised, and any other typ adds
// nothing.
void addCards(XmlElement& element) {
    if (engine.deckPoolCount >= deckPoolSize) return;
    int16_t back = getXmlAttribute(element, "rueckseite") == "2" ? secondBackFlag : 0;
    std::string type = getXmlAttribute(element, "typ");
    if (element.content == "Joker") {
        appendPoolCard(0, 0, static_cast<int16_t>(jokerFlag + back));
        return;
    }
    CardWords words = splitCardWords(element.content, 3);
    if (words.suit == 5 && words.value == 15) return;
    if (type == "einzel") {
        if (words.suit != 5 && words.value != 15) appendPoolCard(words.suit, words.value, back);
    } else if (type == "familie") {
        if (words.suit == 5) {
            if (engine.deckPoolCount < 205)
                for (int32_t suit = 1; suit <= 4; ++suit) appendPoolCard(suit, words.value, back);
        } else if (engine.deckPoolCount < 196 ||
                   ((engine.deckType & 0xFF) == 32 && engine.deckPoolCount < 201)) {
            for (int32_t value = lowestDeckValue(); value <= 14; ++value)
                appendPoolCard(words.suit, value, back);
        }
    }
}

// Removal moves the last pool card into the gap.
void removePoolCard(int32_t suit, int32_t value, int backFilter) {
    for (int32_t i = 0; i < engine.deckPoolCount; ++i) {
        const Card& card = engine.deckPool[i];
        if (backFilter >= 0 && card.cardFlags != backFilter) continue;
        if (card.suit != suit || card.value != value) continue;
        engine.deckPool[i] = engine.deckPool[engine.deckPoolCount - 1];
        --engine.deckPoolCount;
        return;
    }
}

// rueckseite 1 selects flag word 0, 2 selects 1, and anything else matches any back. An
// unrecognised word stays 5 or 15, which no pool card carries, so such a removal finds nothing.
void removeCards(XmlElement& element) {
    std::string backWord = getXmlAttribute(element, "rueckseite");
    int backFilter = backWord == "1" ? 0 : backWord == "2" ? 1 : -1;
    std::string type = getXmlAttribute(element, "typ");
    CardWords words = splitCardWords(element.content, 2);
    if (type == "einzel") {
        removePoolCard(words.suit, words.value, backFilter);
    } else if (type == "familie") {
        if (words.suit == 5) {
            for (int32_t suit = 1; suit <= 4; ++suit) removePoolCard(suit, words.value, backFilter);
        } else {
            for (int32_t value = lowestDeckValue(); value <= 14; ++value)
                removePoolCard(words.suit, value, backFilter);
        }
    }
}

// ---- top level ----

// Compared as views: a tag of another length is told apart by its length alone.
void loadTopLevel(XmlElement& element) {
    const std::string_view tag = element.tagName;
    if (tag == "regelwerk") {
        loadRuleSets(element.content);
    } else if (tag == "regel") {
        if (ruleApplies(element)) loadDescription(element.content, "");
    } else if (tag == "level") {
        if (levelApplies(element)) loadDescription(element.content, "");
    } else if (tag == "version") {
        engine.descriptionVersion = num(element.content);
    } else if (tag == "bemerkung") {
        engine.remarkText = element.content;
    } else if (tag == "anleitung") {
        engine.instructionsText = element.content;
    } else if (tag == "punktemax") {
        engine.pointsMax = num(element.content);
    } else if (tag == "punktestart") {
        engine.pointsStart = num(element.content);
    } else if (tag == "levelmax") {
        int32_t highest = num(element.content);
        if (highest < engine.currentLevel) engine.currentLevel = highest;
    } else if (tag == "markiere") {
        loadMarkColour(element);
    } else if (tag == "karten") {
        loadDecks(element.content);
    } else if (tag == "add") {
        addCards(element);
    } else if (tag == "sub") {
        removeCards(element);
    } else if (tag == "vorlage") {
        loadTemplate(element);
    } else if (tag == "feld") {
        loadPile(element);
    } else if (tag == "aktion" || tag == "abschluss" || tag == "beginn" || tag == "ende") {
        loadRuleRecord(element);
    }
}

void loadElement(XmlElement& element, const std::string& context) {
    const std::string_view kind = context;
    if (kind.empty()) {
        loadTopLevel(element);
    } else if (kind == "vorlage" || kind == "feld") {
        loadPileChild(element, context);
    } else if (kind == "aktion" || kind == "abschluss" || kind == "beginn" || kind == "ende") {
        loadRuleRecordChild(element, context);
    }
}

} // namespace

bool ruleApplies(XmlElement& element) {
    return getXmlAttribute(element, "id") == engine.chosenRuleId;
}

// Inclusive on both ends: ab 2 bis 4 applies on levels 2, 3 and 4. A missing bis leaves no upper
// bound.
bool levelApplies(XmlElement& element) {
    std::string from = getXmlAttribute(element, "ab");
    std::string to = getXmlAttribute(element, "bis");
    return num(from) <= engine.currentLevel && (to.empty() || num(to) >= engine.currentLevel);
}

// E.g. -1 gives FFFF, 0x12345 gives 2345 and 10 gives 000A.
std::string hex4(int32_t number) {
    static const char digits[] = "0123456789ABCDEF";
    uint32_t low = static_cast<uint32_t>(number) & 0xFFFF;
    std::string text(4, '0');
    for (int i = 3; i >= 0; --i, low >>= 4) text[i] = digits[low & 0xF];
    return text;
}

// Any other word, the empty one included, yields 0x100.
int32_t relationCode(const std::string& word) {
    if (word == "kleiner") return 0x400;
    if (word == "kleinergleich") return 0x500;
    if (word == "groesser") return 0x200;
    if (word == "groessergleich") return 0x300;
    if (word == "ungleich") return 0x600;
    return 0x100;
}

namespace {

// In place, since most texts name no random card and need no copy.
void substituteRandomCardIn(std::string& result) {
    static const std::string suitWord = "zufallsfarbe";
    static const std::string valueWord = "zufallswert";
    size_t at = result.find(suitWord);
    if (at != std::string::npos) result.replace(at, suitWord.size(), suitName(engine.randomSuit));
    at = result.find(valueWord);
    if (at == std::string::npos) return;
    int32_t v = engine.randomValue;
    size_t signAt = at + valueWord.size();
    bool counted = signAt + 1 < result.size() && (result[signAt] == '+' || result[signAt] == '-') &&
                   result[signAt + 1] >= '0' && result[signAt + 1] <= '9';
    if (!counted) {
        result.replace(at, valueWord.size(), valueName(v));
        return;
    }
    int32_t d = result[signAt + 1] - '0';
    int32_t step = result[signAt] == '+' ? d : -d;
    // Before the first deck there is no random value to count from.
    std::string name = v == 0 ? "" : valueName(2 + positiveModulo(v + step - 2, 13));
    result.replace(at, valueWord.size() + 2, name);
}

} // namespace

std::string substituteRandomCard(const std::string& text) {
    std::string result = text;
    substituteRandomCardIn(result);
    return result;
}

bool storedBeyondBound() {
    return engine.storedBytes > maxStoredBytes;
}

int64_t storedSize(const Pile& pile) {
    size_t texts = pile.id.size() + pile.startReferenceId.size() + pile.suitRule.size() +
                   pile.valueRule.size() + pile.moveRule.size() + pile.refillFrom.size() +
                   pile.insertRule.size() + pile.autoRule.size();
    return int64_t(sizeof(Pile) + texts);
}

// Too deep a call returns at once and drops its content. Reading stops when the text is used up or
// the stored size passes maxStoredBytes.
void loadDescription(const std::string& text, const std::string& context) {
    if (nestingDepth >= maxLoaderNesting) return;
    ++nestingDepth;
    // The text outlives the walk: each element is read from it in place.
    XmlWalk siblings = borrowXmlWalk(text);
    while (!xmlWalkRest(siblings).empty() && !storedBeyondBound()) {
        const size_t remaining = xmlWalkRest(siblings).size();
        XmlElement element = nextXmlElement(siblings);
        // An empty tag with text left is still handed on and matches no handler.
        if (element.tagName.empty() && xmlWalkRest(siblings).empty()) break;
        if (xmlWalkRest(siblings).size() >= remaining)
            break; // the reader always consumes; never loop on the spot
        // Filled in before dispatch, so handlers and the nested descriptions they load see the
        // random card names already replaced.
        substituteRandomCardIn(element.content);
        loadElement(element, context);
    }
    --nestingDepth;
}
