/*
 * Acts on the table as a whole: click moves driven by a pile's target list, redeals from source
 * piles, stop flags after a move, the undo snapshot, scoring, and the hit map that turns pointer
 * coordinates into a card position. refreshTable rebuilds the score and the hit map from all
 * piles, and hitTestTable reads that map. pressPile and dropRun take the player's input, run the
 * rule records first, and fall back to click moves or redeals. updatePileStatus gathers the piles'
 * stop bits into engine.stopFlags, which clickMove and takeUndoSnapshot consult.
 */
#include "table.h"

#include <algorithm>
#include <string>
#include <vector>

#include "direction.h"
#include "engine_state.h"
#include "load_time_deal.h"
#include "moves.h"
#include "rules.h"
#include "sequence.h"
#include "sound.h"
#include "text_number.h"

namespace {

constexpr uint32_t stopBits = flagStop | flagStopped;

bool validPile(int32_t index) {
    return index >= 1 && index <= engine.pileCount;
}

Pile& pileAt(int32_t index) {
    return engine.piles[static_cast<size_t>(index)];
}

bool names(const std::string& idList, int32_t pile) {
    // Substring test: a pile counts as named when its id appears anywhere in the list text.
    return idList.find(pileAt(pile).id) != std::string::npos;
}

CardPosition topOf(int32_t pile) {
    const Pile& p = pileAt(pile);
    // The top of an empty pile is position -1 with an empty card.
    if (p.count == 0) return {pile, -1, Card{}};
    return {pile, p.count - 1, p.cards[p.count - 1]};
}

// --- Click moves ---

bool targetListNames(const Pile& clicked, int32_t pile) {
    for (int32_t l = linkHead(clicked.targetList); l != 0; l = linkNext(l))
        if (names(getItemValue(l), pile)) return true;
    return false;
}

bool stoppedElsewhereRefuses(const Pile& clicked) {
    // While some pile is stopped, a click is refused unless the clicked pile's target list names
    // every stopped pile.
    if (!(engine.stopFlags & flagStopped)) return false;
    for (int32_t i = 1; i <= engine.pileCount; ++i)
        if ((pileAt(i).flags & flagStopped) && !targetListNames(clicked, i)) return true;
    return false;
}

// The highest card of pile j with its start value, when it can be picked up
// with what lies on it.
bool runFromStartValue(int32_t j) {
    const Pile& pile = pileAt(j);
    // Only the highest card of the start value is tried. When it cannot be picked up, lower cards
    // of that value are not looked at.
    for (int32_t slot = pile.count - 1; slot >= 0; --slot) {
        if (pile.cards[slot].value != pile.startValue) continue;
        return canPickUp({j, slot, Card{}}) == trueValue;
    }
    return false;
}

// The condition of a click rule on the current state of pile j. "erlaubt" is
// no state of the pile but a move tried there: see layWhereAllowed.
bool clickConditionHolds(const std::string& condition, int32_t j) {
    const Pile& target = pileAt(j);
    if (condition == "leer") return target.count == 0;
    if (condition == "belegbar") return target.count < target.capacity;
    if (condition == "belegt") return target.count != 0;
    if (condition == "keinefolge") return !runFromStartValue(j);
    if (condition == "folge") return runFromStartValue(j);
    // A condition that matches none of these, the empty one included, holds.
    return true;
}

// The "erlaubt" click rule: the clicked card goes onto pile j as the player
// would lay it there, laying rules first; true when that did something.
bool layWhereAllowed(CardPosition& position, int32_t j) {
    CardPosition onto = topOf(j);
    // The target slot is the pile's top card, or -1 when the pile is empty.
    onto.position = pileAt(j).count - 1;
    return makeMove(position, onto) != 0;
}

// The clicked position goes one card down after a card left it; false when it
// was the bottom card.
bool stepDown(CardPosition& position) {
    if (position.position <= 0) return false;
    --position.position;
    position.card = pileAt(position.pile).cards[position.position];
    return true;
}

// A click rule's pruefe text names piles, as an id list does, that take the
// card before the rule's own targets when a legal move leads there.
bool layOnCheckedPile(CardPosition& position, const std::string& checked, int32_t noSound) {
    std::string idList = " " + checked + " ";
    for (int32_t k = 1; k <= engine.pileCount; ++k) {
        if (!names(idList, k)) continue;
        // The first named pile, in index order, that checkMove accepts takes the card. An undo
        // snapshot is taken before the move.
        CardPosition onto{k, pileAt(k).count, Card{}};
        if (checkMove(position, onto) == 0) continue;
        takeUndoSnapshot();
        CardPosition top{k, pileAt(k).count, Card{}};
        performMove(position, top, 1, 0, noSound, 0);
        return true;
    }
    return false;
}

// A click rule whose keyword begins with "v" lays the clicked pile's top card
// face down, any other face up.
void turnClickedTop(Pile& clicked, const std::string& keyword) {
    if (clicked.count > 0) clicked.cards[clicked.count - 1].state = keyword.starts_with("v") ? faceDown : 0;
}

// Sends the clicked card to pile j, or first to a pile the rule's pruefe text
// names, and steps the position down. False when the rule's entry is done.
bool sendClickedCard(CardPosition& position, int32_t j, const std::string& checked, int32_t noSound) {
    if (!checked.empty() && layOnCheckedPile(position, checked, noSound))
        return stepDown(position) && position.position > 0;
    engine.undoAvailable = 0;
    CardPosition onto{j, pileAt(j).count, Card{}};
    performMove(position, onto, 1, 0, noSound, 0);
    return stepDown(position);
}

void walkClickRules(CardPosition& position, int32_t noSound) {
    Pile& clicked = pileAt(position.pile);
    for (int32_t l = linkHead(clicked.targetList); l != 0; l = linkNext(l)) {
        std::string value = getItemValue(l);
        std::string keyword = getItemKeyword(l);
        // Everything after the keyword's first two characters is the condition.
        std::string condition = keyword.size() > 2 ? keyword.substr(2) : "";
        std::string checked = getItemParameter(l);
        for (int32_t j = 1; j <= engine.pileCount; ++j) {
            // Position -1 means the clicked pile has no card left to send.
            if (position.position < 0) return;
            if (!names(value, j)) continue;
            bool holds =
                condition == "erlaubt" ? layWhereAllowed(position, j) : clickConditionHolds(condition, j);
            if (!holds) continue;
            // A card that "erlaubt" has laid goes through the same steps as
            // any other: the pile's new top card is turned as the rule says,
            // and the click stays laid (no undo), since the moves below find
            // no card left at the position.
            turnClickedTop(clicked, keyword);
            if (!sendClickedCard(position, j, checked, noSound)) break;
        }
    }
}

// --- Scores ---

void addPoints(double perUnit, int64_t units) {
    // The total is rounded after every addition, so rounding happens once per call rather than
    // once at the end.
    engine.points = roundToInt(engine.points + perUnit * static_cast<double>(units));
}

int32_t matchingCards(const Pile& pile, const std::string& spec) {
    Card wanted = parseCardSpec(spec);
    int32_t n = 0;
    for (int32_t i = 0; i < pile.count; ++i) {
        const Card& c = pile.cards[i];
        // A wanted suit or value of 0 matches any card.
        if ((wanted.suit == 0 || c.suit == wanted.suit) && (wanted.value == 0 || c.value == wanted.value))
            ++n;
    }
    return n;
}

// Points for the bottom card when it is the start card, and for every pair of
// neighbours that follow the rules; "startfolge" stops at the first miss.
void addRunPoints(const Pile& pile, int32_t link, double perUnit, bool fromStartOnly) {
    if (pile.count == 0) return;
    int32_t code = num(getItemSelector(link));
    int32_t startSuit = pile.startSuit;
    int32_t startValue = pile.startValue;
    // Selector code -15 keeps the pile's own start card. Any other code is decoded into the start
    // suit and start value.
    if (code != -15) {
        Card start = decodeCardCode(code);
        startSuit = static_cast<int8_t>(start.suit);
        startValue = start.value;
    }
    // Only temporary piles are judged, so isValidSequence's joker rewriting never reaches the
    // scored pile. A single card checks only the start card and whether the card is face up.
    Pile bottom =
        makeTemporaryPile(startSuit, startValue, pile.endValue, pile.suitRule, pile.valueRule, pile.moveRule,
                          pile.insertRule, pile.capacity, pile.flags, {pile.cards[0]});
    if (isValidSequence(bottom) != 0)
        addPoints(perUnit, 1);
    else if (fromStartOnly)
        return;

    // The parameter's first word overrides the suit rule and its second word the value rule. A
    // missing part falls back to the pile's own rule.
    std::string rules = getItemParameter(link);
    size_t blank = rules.find(' ');
    std::string suitRule = rules.substr(0, blank);
    std::string valueRule = blank == std::string::npos ? "" : rules.substr(blank + 1);
    if (suitRule.empty()) suitRule = pile.suitRule;
    if (valueRule.empty()) valueRule = pile.valueRule;
    for (int32_t i = 1; i < pile.count; ++i) {
        // Start suit -1 gets past isValidSequence's guard against a pile with no start card and
        // also skips the start-card check, so each pair is judged by the rules alone.
        Pile pair =
            makeTemporaryPile(-1, 0, pile.endValue, suitRule, valueRule, pile.moveRule, pile.insertRule,
                              pile.capacity, pile.flags, {pile.cards[i - 1], pile.cards[i]});
        if (isValidSequence(pair) != 0)
            addPoints(perUnit, 1);
        else if (fromStartOnly)
            return;
    }
}

void addScoreEntries(const Pile& pile) {
    for (int32_t l = linkHead(pile.scoreList); l != 0; l = linkNext(l)) {
        double perUnit = realNumber(getItemValue(l));
        std::string kind = getItemKeyword(l);
        if (kind == "var") {
            addPoints(perUnit, pile.variable);
        } else if (kind == "offen") {
            for (int32_t i = 0; i < pile.count; ++i)
                if (pile.cards[i].state != faceDown) addPoints(perUnit, 1);
        } else if (kind == "kartenzahl" || kind.empty()) {
            addPoints(perUnit, pile.count);
        } else if (kind == "belegt") {
            addPoints(perUnit, pile.count > 0 ? 1 : 0);
        } else if (kind == "leer") {
            addPoints(perUnit, pile.count == 0 ? 1 : 0);
        } else if (kind == "karte") {
            addPoints(perUnit, matchingCards(pile, getItemParameter(l)));
        } else if (kind == "startfolge" || kind == "folge") {
            addRunPoints(pile, l, perUnit, kind == "startfolge");
        }
    }
}

// --- Hit map ---

void clearHitMap() {
    // The map is four columns and six rows larger than the table. A negative size gives an empty
    // map.
    size_t columns = static_cast<size_t>(std::max(0, engine.tableColumns + 4));
    size_t rows = static_cast<size_t>(std::max(0, engine.tableRows + 6));
    engine.hitMap.resize(columns);
    for (auto& column : engine.hitMap) column.assign(rows, CardPosition{});
}

void markFootprint(int32_t x, int32_t y, bool crosswise, const CardPosition& what) {
    // An upright card covers 4 by 6 cells and a crosswise one 6 by 4. Cells outside the map are
    // dropped.
    int32_t width = crosswise ? 6 : 4;
    int32_t height = crosswise ? 4 : 6;
    int32_t columns = static_cast<int32_t>(engine.hitMap.size());
    for (int32_t c = std::max(0, x); c < std::min(columns, x + width); ++c) {
        auto& column = engine.hitMap[static_cast<size_t>(c)];
        int32_t rows = static_cast<int32_t>(column.size());
        for (int32_t r = std::max(0, y); r < std::min(rows, y + height); ++r)
            column[static_cast<size_t>(r)] = what;
    }
}

CardPosition hitCell(int32_t c, int32_t r) {
    // Cells outside the map read as empty.
    if (c < 0 || r < 0 || c >= static_cast<int32_t>(engine.hitMap.size())) return {};
    const auto& column = engine.hitMap[static_cast<size_t>(c)];
    if (r >= static_cast<int32_t>(column.size())) return {};
    return column[static_cast<size_t>(r)];
}

void turnUpReleasedTop(int32_t k) {
    Pile& pile = pileAt(k);
    // Only a face-down top card on a pile with a lock list is turned up, and only when checkLocks
    // passes. Undo is then cleared.
    if (pile.count == 0 || pile.cards[pile.count - 1].state != faceDown || pile.lockList == 0) return;
    if (checkLocks(k, 16, 0) == 0) return;
    pile.cards[pile.count - 1].state = 0;
    engine.undoAvailable = 0;
}

void markDrawnCards(int32_t k) {
    const Pile& pile = pileAt(k);
    bool crosswise = (pile.flags & flagCrosswise) != 0;
    // Only the visible top cards are marked: 10 cards with 3 visible start at slot 7. Once a pile
    // reaches tightFrom cards, each card is offset by one cell instead of two, and later slots
    // overwrite earlier ones where they overlap.
    int32_t first = pile.visible < pile.count ? pile.count - pile.visible : 0;
    int32_t step = pile.tightFrom > 0 && pile.count >= pile.tightFrom ? 1 : 2;
    int32_t x = pile.gridX;
    int32_t y = pile.gridY;
    for (int32_t slot = first; slot < pile.count; ++slot) {
        markFootprint(x, y, crosswise, {k, slot, pile.cards[slot]});
        offsetByDirection(pile.direction, x, y, -step, step, -step, step);
    }
}

} // namespace

void clickMove(CardPosition& position, CardPosition& target, int32_t lockMask) {
    if (!validPile(position.pile)) return;
    Pile& clicked = pileAt(position.pile);
    // The click is refused when the pile carries a lock bit in lockMask, when a stop is active and
    // this pile does not stop, when a stop elsewhere refuses it, or when checkLocks fails.
    if (clicked.flags & flagLocked & static_cast<uint32_t>(lockMask)) return;
    if ((engine.stopFlags & flagStop) && !(clicked.flags & flagStop)) return;
    if (stoppedElsewhereRefuses(clicked)) return;
    if (checkLocks(position.pile, 16, 0) == 0) return;
    engine.undoAvailable = 0;

    int32_t noSound = 0;
    // An empty pile with redeals left is redealt. Only with the jump flag does the click then go
    // on, silently, from the new top card.
    if (clicked.count == 0 && clicked.redeals != 0) {
        redeal(position);
        if (!(clicked.flags & flagRedealJump)) return;
        position = topOf(position.pile);
        noSound = -1;
    }
    // A given target takes the card directly; otherwise the target list's click rules decide where
    // it goes.
    if (target.pile != 0) {
        performMove(position, target, 1, 0, noSound, 0);
        return;
    }
    walkClickRules(position, noSound);
}

void redeal(CardPosition& position) {
    if (!validPile(position.pile)) return;
    Pile& pile = pileAt(position.pile);
    if (pile.redeals == 0) return;
    // A negative redeal count is never decremented, so it never reaches 0 and the pile can be
    // redealt any number of times.
    if (pile.redeals > 0) --pile.redeals;
    bool shuffled = false;
    for (int32_t l = linkHead(pile.sourceList); l != 0; l = linkNext(l)) {
        std::string value = getItemValue(l);
        for (int32_t q = 1; q <= engine.pileCount; ++q) {
            Pile& giver = pileAt(q);
            // Each source-list item gives the cards of every non-empty pile it names, except the
            // redealt pile. The cards are turned face up and moved from slot 0 in reverse order,
            // and the shuffle sound plays once.
            if (q == position.pile || giver.count == 0 || !names(value, q)) continue;
            for (int32_t i = 0; i < giver.count; ++i) giver.cards[i].state = 0;
            CardPosition from{q, 0, giver.cards[0]};
            performMove(from, position, -1, -1, 0, 0);
            if (!shuffled) playSample(engine.shufflingSound);
            shuffled = true;
        }
    }
    if (pile.flags & flagShuffleOnRedeal) shufflePile(pile);
}

void updatePileStatus(const CardPosition& source, const CardPosition& target, int32_t valueStop) {
    // Both piles lose their stop bits first, so only the stop lists checked below can set them
    // again.
    if (validPile(source.pile)) pileAt(source.pile).flags &= ~stopBits;
    if (validPile(target.pile)) pileAt(target.pile).flags &= ~stopBits;
    if (validPile(target.pile)) {
        Pile& to = pileAt(target.pile);
        for (int32_t l = linkHead(to.stopList); l != 0; l = linkNext(l)) {
            std::string kind = getItemKeyword(l);
            std::string value = getItemValue(l);
            if (kind == "kartenzahl") {
                // "max" means the pile's capacity, so with capacity 13 the stop comes at 13 cards.
                int32_t limit = value == "max" ? to.capacity : num(value);
                if (to.count >= limit) to.flags |= flagStop;
            } else if (kind == "einschub" && to.count > 0) {
                const Card& top = to.cards[to.count - 1];
                // The value test runs only when valueStop is non-zero. Otherwise, or for a value
                // other than "wert", a "farbe" entry checks the top card's suit instead.
                if (valueStop != 0 && value == "wert") {
                    if (top.value != to.startValue) to.flags |= flagStop;
                } else if (value == "farbe") {
                    if (top.suit != to.startSuit) to.flags |= flagStop;
                }
            }
        }
    }
    if (validPile(source.pile)) {
        Pile& from = pileAt(source.pile);
        for (int32_t l = linkHead(from.stopList); l != 0; l = linkNext(l)) {
            std::string kind = getItemKeyword(l);
            std::string value = getItemValue(l);
            if (kind == "kartenzahl") {
                int32_t limit = value == "max" ? from.capacity : num(value);
                if (from.count >= limit) from.flags |= flagStop;
            } else if (kind == "leer" && from.count == 0) {
                // An emptied source is marked stopped, which is the bit stoppedElsewhereRefuses
                // looks for.
                from.flags |= flagStopped;
            }
        }
    }
    uint32_t all = 0;
    // The engine-wide stop bits are the union of the bits of all piles.
    for (int32_t i = 1; i <= engine.pileCount; ++i) all |= pileAt(i).flags & stopBits;
    engine.stopFlags = static_cast<int32_t>(all);
}

void takeUndoSnapshot() {
    // No snapshot is taken while a stop is active. Piles are copied from index 1 on, since slot 0
    // is not copied.
    if (engine.stopFlags != 0) return;
    size_t size = static_cast<size_t>(engine.pileCount) + 1;
    if (engine.undoPiles.size() < size) engine.undoPiles.resize(size);
    std::copy_n(engine.piles.begin() + 1, engine.pileCount, engine.undoPiles.begin() + 1);
    engine.undoAvailable = 1;
}

void refreshTable() {
    clearHitMap();
    engine.points = engine.pointsStart;
    // Both passes run from the last pile to the first, so a lower-indexed pile, marked later, wins
    // a shared cell. Cards are marked in the second pass, so they overwrite empty-pile outlines.
    for (int32_t k = engine.pileCount; k >= 1; --k) {
        const Pile& pile = pileAt(k);
        if (pile.count == 0 && pile.gridX >= 0 && pile.gridY >= 0)
            markFootprint(pile.gridX, pile.gridY, (pile.flags & flagCrosswise) != 0, {k, 0, Card{}});
        addScoreEntries(pile);
    }
    for (int32_t k = engine.pileCount; k >= 1; --k) {
        const Pile& pile = pileAt(k);
        if (pile.gridX < 0 || pile.gridY < 0 || pile.visible < 1) continue;
        turnUpReleasedTop(k);
        markDrawnCards(k);
    }
}

CardPosition hitTestTable(int32_t x, int32_t y) {
    if (engine.unit <= 0) return {};
    // With a unit of 10, the point (57, 123) falls in cell 5, 12.
    int32_t c = x / engine.unit;
    int32_t r = y / engine.unit;
    // Cells outside 1..columns+2 and 1..rows+4 hit nothing.
    if (c < 1 || c > engine.tableColumns + 2 || r < 1 || r > engine.tableRows + 4) return {};
    CardPosition cell = hitCell(c, r);
    if (cell.pile != 0) return cell;
    CardPosition candidate;
    // An empty cell looks at its four diagonal neighbours. If only one pile appears among them,
    // the first one found is the hit; if two different piles appear, nothing is hit.
    const int32_t neighbours[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (const auto& d : neighbours) {
        CardPosition near = hitCell(c + d[0], r + d[1]);
        if (near.pile == 0) continue;
        if (candidate.pile == 0)
            candidate = near;
        else if (near.pile != candidate.pile)
            return {};
    }
    return candidate;
}

// --- The player's presses and drops ---

namespace {

void sendRules(RuleEvent event, CardPosition target, CardPosition source) {
    runRules(event, target, source, -1);
}

bool sameCell(const CardPosition& a, const CardPosition& b) {
    return a.pile == b.pile && a.position == b.position;
}

} // namespace

DropResult dropRun(const CardPosition& source, const CardPosition& target) {
    CardPosition from = source;
    CardPosition onto = target;
    DropResult drop;
    drop.moved = makeMove(from, onto);
    if (drop.moved != 0) {
        // makeMove may change both positions. The rules see the original source but the target as
        // makeMove left it.
        from = source;
        drop.fired = runRules(eventLaid, onto, from, -1);
    }
    return drop;
}

PressResult pressPile(int32_t buttons, CardPosition& cell, const PressHand& hand) {
    if (cell.pile < 1) return {};
    CardPosition nothing;
    // The rule records for the button event come first, and a record that fires takes the press.
    int32_t fired = runRules(buttons, cell, nothing, -1);
    if (fired != 0) {
        // The press counts as closed when letGo reports false, and the follow-up event runs only
        // when it was not closed.
        bool closed = !hand.letGo();
        refreshTable();
        if (!closed) sendRules(buttons + eventFollowUp, cell, {});
        return {PressTaken::pressRules, closed, fired};
    }
    if (pileAt(cell.pile).targetList != 0) {
        // A pile with a target list waits for the release. The click move happens only when the
        // release falls on the same cell, and then the laid rules run with the released cell as
        // target.
        std::optional<CardPosition> released = hand.letGoOver(cell);
        if (!released) return {PressTaken::releasedElsewhere, true};
        if (!sameCell(*released, cell)) return {PressTaken::releasedElsewhere, false};
        CardPosition clicked = cell;
        CardPosition byRules;
        clickMove(clicked, byRules, -1);
        sendRules(eventLaid, *released, cell);
        return {PressTaken::clickMove, false};
    }
    if (pileAt(cell.pile).count == 0) {
        // An empty pile without a target list is redealt and then gets the follow-up event.
        CardPosition emptied = cell;
        redeal(emptied);
        sendRules(buttons + eventFollowUp, cell, {});
        return {PressTaken::redeal, false};
    }
    return {};
}
