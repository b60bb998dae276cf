/*
 * Carries out one statement item of a fired rule record. The item's parameter holds the kind
 * (change, lay, sound, wait, message or game end) together with option bits, and its keyword,
 * selector and value hold the arguments. Selector and value texts are expanded against the walk's
 * source and target piles, and then every pile they pick is changed or laid onto. lege statements
 * move cards through performMove and set the walk's laid flag; sound statements set sounded.
 */
#include "statements.h"

#include <algorithm>
#include <utility>

#include "clock.h"
#include "drawing.h"
#include "engine_state.h"
#include "main_loop.h"
#include "message_box.h"
#include "moves.h"
#include "pile_attributes.h"
#include "random.h"
#include "rules.h"
#include "save_game.h"
#include "screen.h"
#include "sound.h"
#include "text_number.h"

namespace {

// The kind lies in the bits that runStatement masks with 0x4000F0, so parameter 0x2021 is a lay
// and its low bits are options.
enum StatementKind : int32_t {
    statementChange = 0x10,
    statementLay = 0x20,
    statementSound = 0x30,
    statementWait = 0x40,
    statementMessage = 0x80,
    statementGameEnd = 0x400000,
};

// Option bits of aenderung and lege.
constexpr int32_t optionById = 0x3;
constexpr int32_t optionExchange = 0x4;
constexpr int32_t optionReverse = 0x100;
constexpr int32_t optionChecked = 0x2000;
constexpr int32_t optionOntoLarger = 0x8000;
constexpr int32_t optionOntoSmaller = 0x10000;
constexpr int32_t optionOnce = 0x20000;
// These two bits go unchanged to animateMove; zero means no animation.
constexpr int32_t optionAnimation = 0xC0000;
constexpr int32_t optionFaceDown = 0x100000;
constexpr int32_t optionFaceUp = 0x200000;

// The first pile a text names: the source or target pile for " quelle " and
// " ziel ", otherwise the first pile whose id holds the whole text; 0 for none.
int32_t firstPileOf(const std::string& text, const RuleWalk& walk) {
    // The padded words " quelle " and " ziel " stand for the walk's source and target piles, but
    // only when those are table piles.
    if (text == " quelle ") return isTablePile(walk.source.pile) ? walk.source.pile : 0;
    if (text == " ziel ") return isTablePile(walk.target.pile) ? walk.target.pile : 0;
    for (int32_t p = 1; p <= engine.pileCount; ++p)
        if (engine.piles[p].id.find(text) != std::string::npos) return p;
    return 0;
}

// With the options "id" and "komplett" the source and target selectors stand for
// every pile that carries the source's or the target's id.
std::string selectorById(const std::string& selector, const RuleWalk& walk) {
    if (selector == " quelle " && isTablePile(walk.source.pile)) return engine.piles[walk.source.pile].id;
    if (selector == " ziel " && isTablePile(walk.target.pile)) return engine.piles[walk.target.pile].id;
    return selector;
}

bool picks(const std::string& selector, int32_t pile, const RuleWalk& walk) {
    return picksPile(selector, pile, walk.source.pile, walk.target.pile);
}

std::string suitNameOf(const Card& card) {
    // Suits past 4 and values outside 0..14 have no name and give an empty text.
    return card.suit <= 4 ? suitNames[card.suit] : "";
}
std::string valueNameOf(const Card& card) {
    return card.value >= 0 && card.value <= 14 ? valueNames[card.value] : "";
}

std::string withPlaceholder(const std::string& value, const RuleWalk& walk) {
    // Placeholder values take the suit name or value name of the walk's source or target card.
    // With no table source, or no target position, they become empty.
    bool fromSource = value == "quellfarbe" || value == "quellwert";
    bool fromTarget = value == "zielfarbe" || value == "zielwert";
    if (!fromSource && !fromTarget) return value;
    if (fromSource && !isTablePile(walk.source.pile)) return "";
    if (fromTarget && walk.target.position < 0) return "";
    Card card = fromSource ? cardAt(walk.source.pile, walk.source.position)
                           : cardAt(walk.target.pile, walk.target.position);
    return value.ends_with("farbe") ? suitNameOf(card) : valueNameOf(card);
}

void sortPile(Pile& pile, const std::string& how) {
    int32_t count = pile.count;
    if (how == "mischen") {
        // Each slot i in turn is swapped with each later card j whenever randomDraw() times (j - i
        // + 1) is below 1. "umdrehen" reverses the order, and any other word leaves the pile as it
        // is.
        for (int32_t i = 0; i < count; ++i)
            for (int32_t j = i + 1; j < count; ++j)
                if (plat::randomDraw() * (j - i + 1) < 1) std::swap(pile.cards[i], pile.cards[j]);
    } else if (how == "umdrehen") {
        for (int32_t i = 0; i < count / 2; ++i) std::swap(pile.cards[i], pile.cards[count - 1 - i]);
    }
}

void setAttributeWithArgument(Pile& pile, const std::string& keyword, const std::string& value) {
    // These attributes take an argument after a blank: keyword "status x" sets "status" with
    // argument "x".
    for (const char* word : {"status", "anzeige", "sperre", "schiebsperre"}) {
        std::string prefix = std::string(word) + " ";
        if (keyword.starts_with(prefix)) {
            setPileAttribute(&pile, word, value, keyword.substr(prefix.size()));
            return;
        }
    }
    setPileAttribute(&pile, keyword, value, "");
}

void runChange(int32_t link, const RuleWalk& walk) {
    std::string keyword = getItemKeyword(link);
    std::string sel = expandReferences(getItemSelector(link), walk.source.pile, walk.target.pile);
    std::string val = expandReferences(getItemValue(link), walk.source.pile, walk.target.pile);
    int32_t f = num(getItemParameter(link));
    // In an exchange both attribute values are read before any pile changes, so the two values
    // swap rather than one copying over the other.
    bool exchange = f & optionExchange;
    std::string a, b;
    if (exchange) {
        // Padded so that the value words match the forms " quelle " and " ziel " that firstPileOf
        // looks for.
        val = " " + val + " ";
        a = getPileAttribute(firstPileOf(sel, walk), keyword, "");
        b = getPileAttribute(firstPileOf(val, walk), keyword, "");
    }
    if (f & optionById) {
        sel = selectorById(sel, walk);
        val = selectorById(val, walk);
    }
    std::string stored = getItemValue(link);
    for (int32_t p = 1; p <= engine.pileCount; ++p) {
        Pile& pile = engine.piles[p];
        if (exchange) {
            if (picks(sel, p, walk)) setPileAttribute(&pile, keyword, b, "");
            if (picks(val, p, walk)) setPileAttribute(&pile, keyword, a, "");
        } else if (picks(sel, p, walk)) {
            std::string value = withPlaceholder(stored, walk);
            // The keyword "sortieren" reorders the pile by the value word instead of setting an
            // attribute.
            if (keyword == "sortieren")
                sortPile(pile, value);
            else
                setAttributeWithArgument(pile, keyword, value);
        }
    }
}

// The twelve characters of a lege keyword: count, start and target position.
struct LayCounts {
    bool runLength = false; // the word "lege": the run the player is moving
    int32_t count = 0;
    int32_t start = 0;
    int32_t target = 0;
};

// Characters 0-3 hold the count in hex, 4-7 the start and 8-11 the target, both signed 16-bit. A
// keyword beginning "lege" takes its count from the run being moved instead.
LayCounts layCounts(const std::string& keyword) {
    LayCounts counts;
    counts.runLength = keyword.starts_with("lege");
    if (!counts.runLength) counts.count = hexField(keyword, 0, 4);
    counts.start = signed16(hexField(keyword, 4, 4));
    counts.target = signed16(hexField(keyword, 8, 4));
    return counts;
}

void turnCards(Pile& pile, int32_t s, int32_t n, int32_t f) {
    for (int32_t slot = s; slot < s + n; ++slot) {
        // Face up wins when both bits are set. With neither bit set, the cards keep their state.
        if (f & optionFaceUp)
            pile.cards[slot].state = 0;
        else if (f & optionFaceDown)
            pile.cards[slot].state = faceDown;
    }
}

void move(int32_t fromPile, int32_t fromSlot, int32_t toPile, int32_t toSlot, int32_t order, int32_t n) {
    CardPosition from{fromPile, fromSlot, cardAt(fromPile, fromSlot)};
    CardPosition to{toPile, toSlot, cardAt(toPile, toSlot)};
    performMove(from, to, order, -1, -1, n);
}

// One pair of a lege statement; true when it counts as the move "einmal" waits for.
bool layPair(int32_t k, int32_t m, int32_t f, const LayCounts& counts, RuleWalk& walk) {
    Pile& from = engine.piles[k];
    const Pile& to = engine.piles[m];
    // With "onto larger", a source holding more cards than the target is skipped. Otherwise "onto
    // smaller" skips a source holding no more cards than the target.
    if ((f & optionOntoLarger) ? from.count > to.count : ((f & optionOntoSmaller) && from.count <= to.count))
        return false;
    int32_t order = (f & optionReverse) ? -1 : 1;
    int32_t n = counts.runLength ? movingRunLength(walk.source) : counts.count;
    int32_t p = counts.start;
    int32_t q = counts.target;
    // A count of 0 means one card when the start is the top, and otherwise every card from the
    // start up. A start one past the top gives -1, so nothing moves.
    if (n == 0) {
        n = p == 0 ? 1 : from.count - p + 1;
        if (n == 0) n = -1;
    }
    // Start slot: a positive start counts 1-based from the bottom, 0 takes the top n cards, and a
    // negative start counts back from the top. With 10 cards and n 3: p 0 gives 7, p -2 gives 8, p
    // 4 gives 3.
    int32_t s = p > 0 ? p - 1 : p == 0 ? from.count - n : from.count + p;
    s = std::max(s, 0);
    // The target slot works the same way but is capped at the top. With 5 cards: q 0 gives 5, q -1
    // gives 4, q 9 gives 5.
    int32_t d = q > 0 ? std::min<int32_t>(q - 1, to.count) : to.count + q;
    d = std::max(d, 0);
    n = std::min(n, from.count - s);
    // No pile holds more than its slots, whatever the description asks for.
    n = std::min(n, maxPileCards - to.count);
    bool exchange = f & optionExchange;
    bool checked = (f & optionChecked) && !exchange;
    int32_t animation = f & optionAnimation;

    // Nothing to move: an unchecked pair still counts as laid, while a checked pair fails.
    if (n <= 0) {
        if (checked) return false;
        walk.laid = true;
        return true;
    }
    // A checked lay is tested onto the target's top, and later made there, whatever target slot
    // was asked for.
    if (checked) {
        CardPosition source{k, s, cardAt(k, s)};
        CardPosition target{m, to.count, cardAt(m, to.count)};
        if (!fitsWithoutRules(source, target, n)) return false;
    }
    if (animation != 0) animateMove({k, s, cardAt(k, s)}, m, d, animation, n);
    if (exchange) {
        move(k, s, m, std::max(d - n, 0), order, n);
        // An exchange at the bottom of the target has nothing below it to give back.
        if (std::min(d, n) > 0) move(m, std::max(d, n), k, s, order, std::min(d, n));
    } else {
        turnCards(from, s, n, f);
        move(k, s, m, checked ? to.count : d, order, n);
    }
    walk.laid = true;
    return true;
}

void runLay(int32_t link, RuleWalk& walk) {
    std::string sel = expandReferences(getItemSelector(link), walk.source.pile, walk.target.pile);
    std::string val = expandReferences(getItemValue(link), walk.source.pile, walk.target.pile);
    int32_t f = num(getItemParameter(link));
    if (f & optionById) {
        sel = selectorById(sel, walk);
        val = selectorById(val, walk);
    }
    LayCounts counts = layCounts(getItemKeyword(link));
    for (int32_t k = 1; k <= engine.pileCount; ++k) {
        if (!picks(sel, k, walk)) continue;
        for (int32_t m = 1; m <= engine.pileCount; ++m) {
            if (m == k || !picks(val, m, walk)) continue;
            // With "einmal", the first pair that counts ends the statement. Otherwise every picked
            // pair of two different piles is tried.
            if (layPair(k, m, f, counts, walk) && (f & optionOnce)) return;
        }
    }
}

void runMessage(int32_t link, const RuleWalk& walk) {
    // The draw colour is white while the dialog shows and black again afterwards.
    plat::setDrawColour(0xFFFFFF);
    int32_t answer = showMessageDialog(getItemValue(link), getItemKeyword(link));
    plat::setDrawColour(0x000000);
    std::string selector = getItemSelector(link);
    // A blank selector drops the answer. Otherwise the answer becomes the var attribute of the
    // first pile the selector names.
    if (selector.find_first_not_of(' ') == std::string::npos) return;
    int32_t pile = firstPileOf(selector, walk);
    if (pile != 0) setPileAttribute(&engine.piles[pile], "var", numberText(answer), "");
}

void runSound(int32_t link, RuleWalk& walk) {
    std::string value = getItemValue(link);
    if (value == "legen") playSample(engine.layingSound);
    if (value == "mischen") playSample(engine.shufflingSound);
    // Set for any value, even one that plays nothing, so the walk leaves out its closing laying
    // sound.
    walk.sounded = true;
}

void runWait(int32_t link) {
    // Redrawing is switched on for this one redraw, so the table shows before the pause, and then
    // switched off again. The value is the pause in milliseconds.
    engine.redrawEnabled = -1;
    redrawTable(0);
    engine.redrawEnabled = 0;
    plat::sleepMs(num(getItemValue(link)));
}

void runGameEnd(int32_t link, const RuleWalk& walk) {
    std::string value = getItemValue(link);
    // Rules that already run for a game-end event do not end the game again, but they still set
    // the outcome.
    bool endRules = (walk.event & gameEndEvents) != 0;
    if (value == "sieg") {
        if (!endRules) endGame(outcomeWon);
        // If a new game was asked for in the meantime, the win is kept apart as its own outcome.
        engine.gameOutcome = engine.gameOutcome == outcomeNewGameAsked ? outcomeNewGameWhileWon : outcomeWon;
    } else if (value == "verlust") {
        if (!endRules) endGame(outcomeLost);
        // A loss replaces only a win; any other outcome stays.
        if (engine.gameOutcome == outcomeWon) engine.gameOutcome = outcomeLost;
    }
}

} // namespace

void runStatement(int32_t link, RuleWalk& walk) {
    // Kinds that match no case do nothing.
    switch (num(getItemParameter(link)) & 0x4000F0) {
    case statementChange:
        runChange(link, walk);
        break;
    case statementLay:
        runLay(link, walk);
        break;
    case statementSound:
        runSound(link, walk);
        break;
    case statementWait:
        runWait(link);
        break;
    case statementMessage:
        runMessage(link, walk);
        break;
    case statementGameEnd:
        runGameEnd(link, walk);
        break;
    default:
        break;
    }
}
