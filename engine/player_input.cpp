// The player's hands on the table: auto-play, presses, the right-button send
// and drag and drop. Every move goes through makeMove and is followed by the
// laying event of the rules.
#include "player_input.h"

#include <algorithm>
#include <optional>
#include <string>

#include "card_images.h"
#include "clock.h"
#include "drawing.h"
#include "engine_state.h"
#include "image.h"
#include "input.h"
#include "main_loop.h"
#include "moves.h"
#include "rules.h"
#include "save_game.h"
#include "screen.h"
#include "table.h"

namespace {

constexpr int32_t perform = -1;

const std::string keyEscape(1, plat::keyEsc);

bool isUpright(const Pile& pile) {
    return (pile.flags & flagCrosswise) == 0;
}

int32_t cardWidth(const Pile& pile) {
    return (isUpright(pile) ? 4 : 6) * engine.unit;
}

int32_t cardHeight(const Pile& pile) {
    return (isUpright(pile) ? 6 : 4) * engine.unit;
}

// The table grid that presses count on: columns 0..W+3, rows 0..H+5.
bool onTableGrid(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x / engine.unit <= engine.tableColumns + 3 &&
           y / engine.unit <= engine.tableRows + 5;
}

CardPosition hitMapCell(int32_t x, int32_t y) {
    size_t column = static_cast<size_t>(x / engine.unit);
    size_t row = static_cast<size_t>(y / engine.unit);
    if (column >= engine.hitMap.size() || row >= engine.hitMap[column].size()) return {};
    return engine.hitMap[column][row];
}

// Where a move onto pile q is aimed: its top card, or slot 0 when it is empty.
CardPosition topOf(int32_t q) {
    const Pile& pile = engine.piles[q];
    if (pile.count == 0) return {q, 0, pile.cards[0]};
    return {q, pile.count - 1, pile.cards[pile.count - 1]};
}

// Whether the player's move from source onto target is legal; the caller's
// positions stay as they are.
bool isLegalMove(CardPosition source, CardPosition target) {
    return checkMove(source, target) == -1;
}

void sendRules(RuleEvent event, CardPosition target, CardPosition source) {
    runRules(event, target, source, perform);
}

// Waits every millisecond until the buttons are up (mask 0, or also -1 when the
// pointer may be outside) or the window is closed. A closed window must never
// leave the engine waiting for a release that cannot come. Keys pressed during
// the wait are used up, as during a drag. True when the window was closed.
bool windowClosedBeforeRelease(bool outsideEnds) {
    for (;;) {
        int32_t buttons = plat::getMouse().buttons;
        if (buttons == 0 || (outsideEnds && buttons < 1)) return false;
        if (plat::inkey() == plat::windowCloseKey) return true;
        plat::inputRoundPause(1);
    }
}

// Ends a press whose wait the window's close button cut short.
void askQuitAfterClose() {
    askQuit(plat::windowCloseKey);
}

bool showsNoCard(const Card& card) {
    int32_t code = encodeCardCode(card);
    return code < 1 || code > 57 || code % 14 == 0;
}

// ---- auto-play -------------------------------------------------------------

bool mayGiveAutomatically(int32_t p) {
    const Pile& pile = engine.piles[p];
    if ((pile.flags & flagAutoTarget) && pile.autoRule.empty()) return false;
    if (pile.count == 0 || (pile.flags & flagLocked)) return false;
    CardPosition top = topOf(p);
    return canPickUp(top) == -1 && top.card.state != faceDown && (pile.flags & flagShowFaceDown) == 0;
}

// Lays the top card of pile p on the first auto target that takes it.
bool autoMoveFrom(int32_t p) {
    CardPosition source = topOf(p);
    for (int32_t q = 1; q <= engine.pileCount; ++q) {
        const Pile& target = engine.piles[q];
        if ((target.flags & flagAutoTarget) == 0) continue;
        const std::string& rule = engine.piles[p].autoRule;
        if (!rule.empty() && rule == target.autoRule) continue;
        if (fitsAutoRule(source, q) == 0) continue;
        if (!isLegalMove(source, topOf(q))) continue;
        animateMove(source, q, -1, 0, 0);
        CardPosition onto = topOf(q);
        makeMove(source, onto);
        refreshTable();
        redrawTable(0);
        sendRules(eventLaid, onto, source);
        return true;
    }
    return false;
}

// ---- the right-button send -------------------------------------------------

void sendWithRightButton(const CardPosition& cell, const std::string& key) {
    for (int32_t q = 1; q <= engine.pileCount; ++q) {
        if (fitsAutoRule(cell, q) == 0 || !isLegalMove(cell, topOf(q))) continue;
        int32_t run = engine.piles[cell.pile].moveRule == "einzeln" ? 1 : 0;
        animateMove(cell, q, -1, 0, run);
        bool wasEmpty = engine.piles[q].count == 0;
        CardPosition source = cell;
        CardPosition onto = topOf(q);
        makeMove(source, onto);
        const Pile& now = engine.piles[q];
        CardPosition laid = wasEmpty ? CardPosition{q, 0, now.cards[0]} : CardPosition{q, now.count - 1, {}};
        sendRules(eventLaid, laid, cell);
        break;
    }
    if (windowClosedBeforeRelease(true)) {
        askQuitAfterClose();
        return;
    }
    askQuit(key);
}

// ---- drag and drop ---------------------------------------------------------

struct Rect {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = -1;
    int32_t y2 = -1;
};

// The drag image with what the drag keeps for its duration.
struct Drag {
    CardPosition cell;
    plat::Image image;
    plat::Image background;
    int32_t dx = 0; // grab offset: pointer from the image's top-left corner
    int32_t dy = 0;
    int32_t hx = 0; // hot offset: pointer from the grabbed card's top-left corner
    int32_t hy = 0;
    Rect saved; // where the background was taken from
    bool backgroundSaved = false;
    CardPosition target;
    bool targetMarked = false;
};

// The cards of the run, 1 unit apart along the fan direction, first at the
// image's fan start; a pile that moves single cards drags only the grabbed one.
void buildDragImage(Drag& drag, const Pile& pile, int32_t shown) {
    int32_t u = engine.unit;
    int32_t w = cardWidth(pile);
    int32_t h = cardHeight(pile);
    if (pile.direction & (4 | 8)) w += (shown - 1) * u;
    if (pile.direction & (1 | 2)) h += (shown - 1) * u;
    drag.image = plat::createImage(w, h);
    drag.background = plat::createImage(w, h);
    int32_t x = (pile.direction & 4) ? w - cardWidth(pile) : 0;
    int32_t y = (pile.direction & 1) ? h - cardHeight(pile) : 0;
    for (int32_t slot = drag.cell.position; slot < drag.cell.position + shown; ++slot) {
        int32_t index = cardImageIndex(pile.cards[slot]);
        copyImageInto(drag.image, isUpright(pile) ? cardImage(index) : crosswiseImage(index), x, y);
        if (pile.direction & 1)
            y -= u;
        else if (pile.direction & 2)
            y += u;
        if (pile.direction & 4)
            x -= u;
        else if (pile.direction & 8)
            x += u;
    }
}

// Grab and hot offsets: the image's copy of the grabbed card lies exactly over
// the card on the table, and the pointer keeps its place on that card.
void placeOffsets(Drag& drag, const Pile& pile, int32_t x, int32_t y, int32_t shown) {
    int32_t u = engine.unit;
    int32_t hidden = pile.visible < pile.count ? pile.count - pile.visible : 0;
    int32_t j = drag.cell.position - hidden;
    int32_t sigma = (pile.tightFrom > 0 && pile.count >= pile.tightFrom) ? u : 2 * u;
    drag.dx = x - u * pile.gridX;
    drag.dy = y - u * pile.gridY;
    if (pile.direction & 1)
        drag.dy += (shown - 1) * u + j * sigma;
    else if (pile.direction & 2)
        drag.dy -= j * sigma;
    if (pile.direction & 4)
        drag.dx += (shown - 1) * u + j * sigma;
    else if (pile.direction & 8)
        drag.dx -= j * sigma;
    drag.hx = (pile.direction & 4) ? drag.dx - (drag.image.width - cardWidth(pile)) : drag.dx;
    drag.hy = (pile.direction & 1) ? drag.dy - (drag.image.height - cardHeight(pile)) : drag.dy;
}

// The pile under the grabbed card's reference point, 20 pixels right of and 30
// below its top-left corner.
CardPosition targetUnder(const Drag& drag, int32_t px, int32_t py) {
    return hitTestTable(px - drag.hx + 20, py - drag.hy + 30);
}

bool shouldMark(const Drag& drag) {
    if (drag.target.pile == 0 || drag.target.pile == drag.cell.pile) return false;
    CardPosition onTop{drag.target.pile, engine.piles[drag.target.pile].count, {}};
    return isLegalMove(drag.cell, onTop);
}

void setTarget(Drag& drag, const CardPosition& target) {
    drag.target = target;
    drag.targetMarked = shouldMark(drag);
}

void toggleTargetMark(const Drag& drag) {
    if (drag.targetMarked) drawDragMarker(drag.target);
}

// The drag image never covers the status bar.
Rect clippedImageRect(const Drag& drag, int32_t ox, int32_t oy) {
    int32_t right = (engine.tableColumns + 4) * engine.unit - 1;
    int32_t bottom = (engine.tableRows + 6) * engine.unit - 1;
    return {std::max(ox, 0), std::max(oy, 0), std::min(ox + drag.image.width - 1, right),
            std::min(oy + drag.image.height - 1, bottom)};
}

void drawImageAt(Drag& drag, int32_t px, int32_t py) {
    int32_t ox = px - drag.dx;
    int32_t oy = py - drag.dy;
    Rect rect = clippedImageRect(drag, ox, oy);
    drag.backgroundSaved = rect.x1 <= rect.x2 && rect.y1 <= rect.y2;
    if (!drag.backgroundSaved) return;
    drag.saved = rect;
    plat::getImage(rect.x1, rect.y1, rect.x2, rect.y2, drag.background);
    plat::putImagePart(ox, oy, drag.image, rect.x2 - ox + 1, rect.y2 - oy + 1, plat::PutMode::Transparent);
}

void restoreBackground(Drag& drag) {
    if (!drag.backgroundSaved) return;
    plat::putImage(drag.saved.x1, drag.saved.y1, drag.background, plat::PutMode::Opaque);
    drag.backgroundSaved = false;
}

// Follows the pointer until a released button is read inside the window or the
// window is closed; returns the key read in the last round.
std::string followPointer(Drag& drag, int32_t x, int32_t y) {
    int32_t lastX = x;
    int32_t lastY = y;
    for (;;) {
        plat::inputRoundPause(1);
        plat::MouseState mouse = plat::getMouse();
        int32_t px = mouse.x;
        int32_t py = mouse.y;
        if (px < 0) plat::setMouseVisible(true);
        std::string key = plat::inkey();
        if (key == plat::windowCloseKey) return key;
        if (px != lastX || py != lastY) {
            // The image leaves its old place and reaches the new one in the same
            // frame: the window never shows the table without the dragged cards.
            plat::lockScreen();
            if (lastX >= 0) restoreBackground(drag);
            toggleTargetMark(drag);
            setTarget(drag, px < 0 ? CardPosition{} : targetUnder(drag, px, py));
            toggleTargetMark(drag);
            if (px >= 0) drawImageAt(drag, px, py);
            plat::unlockScreen();
            if (lastX == -1 && px >= 0) plat::setMouseVisible(false);
            lastX = px;
            lastY = py;
        }
        if (mouse.buttons == 0) return key;
    }
}

void dragAndDrop(const CardPosition& cell, int32_t x, int32_t y) {
    const Pile& pile = engine.piles[cell.pile];
    int32_t run = pile.count - cell.position;
    if (run < 1) return; // a click moved the grabbed card away
    int32_t shown = pile.moveRule == "einzeln" ? 1 : run;
    Drag drag;
    drag.cell = cell;
    buildDragImage(drag, pile, shown);
    placeOffsets(drag, pile, x, y, shown);

    plat::setMouseVisible(false);
    drag.target = targetUnder(drag, x, y);
    if (drag.target.pile == 0) {
        plat::setMouseVisible(true);
        return;
    }
    drag.targetMarked = shouldMark(drag);

    plat::lockScreen();
    drawDragMarker(cell);
    toggleTargetMark(drag);
    drawImageAt(drag, x, y);
    plat::unlockScreen();

    std::string key = followPointer(drag, x, y);

    plat::lockScreen();
    restoreBackground(drag);
    toggleTargetMark(drag);
    drawDragMarker(cell);
    plat::unlockScreen();
    plat::setMouseVisible(true);

    if (key != keyEscape && key != plat::windowCloseKey) dropRun(cell, drag.target);
    askQuit(key);
}

} // namespace

// Two auto piles with different rules may hand a card back and forth for ever;
// a real patience settles long before every card on the table has moved twice.
// The window's close button ends auto-play at once, with the quit question.
void autoPlay() {
    int32_t cardsOnTable = 0;
    for (int32_t p = 1; p <= engine.pileCount; ++p) cardsOnTable += engine.piles[p].count;
    bool moved = true;
    for (int32_t round = 1; moved && round <= 2 * cardsOnTable; ++round) {
        moved = false;
        for (int32_t p = 1; p <= engine.pileCount; ++p) {
            if (!mayGiveAutomatically(p)) continue;
            if (autoMoveFrom(p)) moved = true;
            std::string key = plat::inkey();
            if (key == "a") return;
            if (key == plat::windowCloseKey) {
                askQuitAfterClose();
                return;
            }
        }
    }
}

void handlePress(int32_t buttons, int32_t x, int32_t y, const std::string& key) {
    if (!onTableGrid(x, y)) return;
    CardPosition cell = hitMapCell(x, y);
    int32_t lastButtons = buttons;
    PressHand hand;
    hand.letGo = [] { return !windowClosedBeforeRelease(false); };
    hand.letGoOver = [&lastButtons](const CardPosition&) -> std::optional<CardPosition> {
        if (windowClosedBeforeRelease(true)) return std::nullopt;
        plat::MouseState mouse = plat::getMouse();
        lastButtons = mouse.buttons;
        if (mouse.x <= 0 || mouse.y <= 0 || !onTableGrid(mouse.x, mouse.y)) return CardPosition{};
        return hitMapCell(mouse.x, mouse.y);
    };
    PressResult press = pressPile(buttons, cell, hand);
    if (press.taken == PressTaken::pressRules) redrawTable(0);
    if (press.windowClosed) {
        askQuitAfterClose();
        return;
    }
    if (press.taken == PressTaken::pressRules || press.taken == PressTaken::releasedElsewhere) return;
    // The new top card under the pointer may be dragged at once.
    if (press.taken == PressTaken::redeal) cell = hitMapCell(x, y);

    if (cell.pile < 1 || showsNoCard(cell.card) || canPickUp(cell) != -1) {
        if (windowClosedBeforeRelease(true)) askQuitAfterClose();
        return;
    }
    if (lastButtons == 2)
        sendWithRightButton(cell, key);
    else
        dragAndDrop(cell, x, y);
}
