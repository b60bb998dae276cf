// The table on the screen. A redraw builds the whole table on the hidden page and
// shows it with one page copy; afterwards both pages hold the table, so transient
// drawing (drag sprite, marker, animation, menu) goes straight to the screen and
// the next redraw wipes it out.
#include "drawing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "card_images.h"
#include "clock.h"
#include "direction.h"
#include "engine_state.h"
#include "pile_attributes.h"
#include "screen.h"
#include "screen_button.h"

namespace {

constexpr uint32_t hintColour = 0x555555;
constexpr uint32_t markerColour = 0x333333;
constexpr int32_t backImage = 53;
// These mode bits of animateMove choose the side the moving cards show: modeBacks forces backs,
// modeFaces forces faces, and neither keeps each card's own side.
constexpr int32_t modeFaceMask = 0xC0000;
constexpr int32_t modeBacks = 0x80000;
constexpr int32_t modeFaces = 0x40000;

// Returns 1 or 0, which serves directly as a unit offset in the crosswise layout formulas.
int32_t crosswiseOf(const Pile& pile) {
    return (pile.flags & flagCrosswise) ? 1 : 0;
}

// A tightFrom of 0 or less turns tight fanning off. Otherwise a pile of tightFrom cards or more
// fans by one unit instead of two.
bool isTight(int32_t tightFrom, int32_t n) {
    return tightFrom > 0 && n >= tightFrom;
}

int32_t fanStep(const Pile& pile) {
    return isTight(pile.tightFrom, pile.count) ? 1 : 2;
}

// Only the last visible cards are drawn: with count 10 and visible 3, drawing starts at slot 7.
int32_t firstShownSlot(const Pile& pile) {
    return pile.visible < pile.count ? pile.count - pile.visible : 0;
}

// A negative grid position or nothing visible keeps a pile out of both drawing passes.
bool isOffTable(const Pile& pile) {
    return pile.gridX < 0 || pile.gridY < 0 || pile.visible < 1;
}

// A pile whose start condition names another pile keeps that pile's index in
// startSuit; it is no suit, so it gives neither a suit hint nor a correct mark.
bool hasReferenceStart(const Pile& pile) {
    return (pile.flags & flagRefFree) != 0;
}

// Moves s units in the fan's direction; stepBack below is its exact inverse.
void stepAlong(uint8_t direction, int32_t& x, int32_t& y, int32_t s) {
    offsetByDirection(direction, x, y, -s, s, -s, s);
}

void stepBack(uint8_t direction, int32_t& x, int32_t& y, int32_t s) {
    offsetByDirection(direction, x, y, s, -s, s, -s);
}

// A pile flagged to show cards face down shows backs for all its cards, whatever their own state.
bool showsBack(const Card& card, const Pile& pile) {
    return card.state == faceDown || (pile.flags & flagShowFaceDown) != 0;
}

// Returns slot 53, or 54 for a card flagged with the second back.
int32_t backImageOf(const Card& card) {
    return backImage + ((card.cardFlags & secondBackFlag) ? 1 : 0);
}

// A description may ask for any number of outlines; more than a pile's card slots
// lie beyond every table, so drawing stops there instead of looping for ever.
constexpr int32_t mostOutlineSlots = maxPileCards - 1;

void drawOutlines(const Pile& pile) {
    int32_t k = pile.outlineSlots;
    if (k < 0) return;
    // The spacing is chosen from the uncapped count, before the cap below is applied.
    int32_t s = isTight(pile.tightFrom, k) ? 1 : 2;
    k = std::min(k, mostOutlineSlots);
    int32_t x = pile.gridX;
    int32_t y = pile.gridY;
    // Drawing begins at the far end and steps back to the origin, so the outline at the origin
    // ends on top. A count of k gives k+1 outlines, and 0 still draws one.
    stepAlong(pile.direction, x, y, k * s);
    for (int32_t i = 0; i <= k; ++i) {
        drawCardImage(x, y, 0, crosswiseOf(pile));
        stepBack(pile.direction, x, y, s);
    }
}

std::string hintText(const Pile& pile) {
    // The table is indexed only by suits 1..4, and its bytes are drawn as text characters.
    static const char suitSymbols[5] = {0, 3, 5, 4, 6};
    std::string text = " ";
    if (!hasReferenceStart(pile) && pile.startSuit >= 1 && pile.startSuit <= 4)
        text += std::string(1, suitSymbols[pile.startSuit]) + " ";
    if (pile.startValue >= 2 && pile.startValue <= 14) text += std::string(valueNames[pile.startValue]) + " ";
    return text;
}

void drawHint(const Pile& pile) {
    // Only empty piles show a hint, naming the suit and value the pile starts with.
    if (pile.count != 0) return;
    int32_t u = engine.unit;
    int32_t c = crosswiseOf(pile);
    std::string text = hintText(pile);
    int32_t n = static_cast<int32_t>(text.size());
    // The text is centred on the card's middle, counting each character as 8 pixels wide, so n
    // characters shift it left by 4n. A crosswise card's middle lies one unit further right and
    // one unit higher.
    plat::drawText((pile.gridX + 2 + c) * u - 4 * n, (pile.gridY + 3 - c) * u - 4, text, hintColour);
}

// Draws the shown cards and leaves (x, y) at the top card, or at the origin of
// an empty pile.
void drawCards(const Pile& pile, int32_t& x, int32_t& y) {
    x = pile.gridX;
    y = pile.gridY;
    int32_t step = fanStep(pile);
    for (int32_t j = firstShownSlot(pile); j < pile.count; ++j) {
        const Card& card = pile.cards[j];
        // A joker without a value draws nothing but still takes its fan step.
        bool unvaluedJoker = card.value == 0 && card.cardFlags == jokerFlag;
        if (!unvaluedJoker) {
            int32_t image = showsBack(card, pile) ? backImageOf(card) : cardImageIndex(card);
            drawCardImage(x, y, image, crosswiseOf(pile));
        }
        // There is no step after the last card, so x and y end at the top card.
        if (j < pile.count - 1) stepAlong(pile.direction, x, y, step);
    }
}

void drawMarkFrame(const Pile& pile, int32_t x, int32_t y, int32_t colour) {
    int32_t u = engine.unit;
    int32_t c = crosswiseOf(pile);
    // A crosswise card has the swapped size, 6 by 4 units.
    int32_t w = (4 + 2 * c) * u;
    int32_t h = (6 - 2 * c) * u;
    auto rgb = static_cast<uint32_t>(colour);
    // Two nested boxes make a frame two pixels thick: one ring just outside the card, one on its
    // edge.
    plat::drawBox(x * u - 1, y * u - 1, x * u + w, y * u + h, rgb);
    plat::drawBox(x * u, y * u, x * u + w - 1, y * u + h - 1, rgb);
}

bool bottomMatchesStart(const Pile& pile) {
    if (pile.count == 0 || hasReferenceStart(pile)) return false;
    const Card& bottom = pile.cards[0];
    // A start suit of -1 or 0 accepts any suit, and a start value of 0 accepts any value. The last
    // term demands at least one real condition, so a pile with neither never gets the mark.
    bool suitFits = pile.startSuit == -1 || pile.startSuit == 0 || pile.startSuit == bottom.suit;
    bool valueFits = pile.startValue == 0 || pile.startValue == bottom.value;
    return suitFits && valueFits && (pile.startSuit > 0 || pile.startValue > 0);
}

void drawMarks(const Pile& pile, int32_t x, int32_t y) {
    // A colour of 0xFFFFFF or above switches a mark off. The default correct-mark colour is
    // exactly that value, so that mark stays off unless it is changed. The correct mark is drawn
    // second and covers the stop mark.
    if ((pile.flags & (flagStop | flagStopped)) != 0 && engine.stopMarkColour < 0xFFFFFF)
        drawMarkFrame(pile, x, y, engine.stopMarkColour);
    if (engine.correctMarkColour < 0xFFFFFF && bottomMatchesStart(pile))
        drawMarkFrame(pile, x, y, engine.correctMarkColour);
}

// A text on the side where the fan starts hangs at the pile's origin, every
// other one at the top card.
bool sitsAtFanStart(int32_t d, uint8_t direction) {
    // d is the text's side and direction is the fan's, where bits 4/8 and 1/2 are opposite pairs.
    // A text on the side opposite the fan's heading sits at the fan's start.
    return ((d & 4) && (direction & 8)) || ((d & 8) && (direction & 4)) || ((d & 1) && (direction & 2)) ||
           ((d & 2) && (direction & 1));
}

void drawDisplayTexts(int32_t index, const Pile& pile, int32_t x, int32_t y) {
    // An empty pile with no outlines (-1) shows no texts at all.
    if (pile.count == 0 && pile.outlineSlots == -1) return;
    int32_t u = engine.unit;
    int32_t c = crosswiseOf(pile);
    for (int32_t l = linkHead(pile.displayList); l != 0; l = linkNext(l)) {
        std::string value = getItemValue(l);
        // A value starting with 'X' hides its text.
        if (!value.empty() && value[0] == 'X') continue;
        std::string text = getPileAttribute(index, getItemKeyword(l), "") + getItemParameter(l);
        int32_t n = static_cast<int32_t>(text.size());
        int32_t d = parseDirection(value);
        int32_t ax = x;
        int32_t ay = y;
        if (sitsAtFanStart(d, pile.direction)) {
            ax = pile.gridX;
            ay = pile.gridY;
        }
        // Side 4 right-aligns the text and side 8 left-aligns it; after the 3.5-unit shift below,
        // each lies half a unit off the card. With unit 10 and an upright card at x = 5, side 8
        // starts at 60 + 35 = 95, which is 5 pixels past the card's right edge at 90.
        int32_t px = (d & 4)   ? (ax + 3 + c) * u - 8 * n
                     : (d & 8) ? (ax + 1 + c) * u
                               : (ax + 2 + c) * u - 4 * n;
        int32_t py = (ay + 3 - c) * u - 4;
        // Sides 1 and 2 move the text 4 units up or down from the card's middle, which puts it
        // above or below a 6-unit card.
        if (d & 1)
            py -= 4 * u;
        else if (d & 2)
            py += 4 * u;
        if (d & 4)
            px -= 7 * u / 2;
        else if (d & 8)
            px += 7 * u / 2;
        plat::drawText(px, py, text, plat::drawColour());
    }
}

void drawStatusBar() {
    int32_t u = engine.unit;
    int32_t w = engine.tableColumns;
    int32_t h = engine.tableRows;
    // The bar fills the two units below the table area, which ends at tableRows + 6 units.
    plat::fillBox(0, (h + 6) * u + 1, (w + 4) * u, (h + 8) * u, libraryPalette.lightColour);
    int32_t textY = (h + 7) * u - 3;
    std::string score = "Punkte: " + std::to_string(engine.points);
    // The maximum shows only when it is positive, giving "12/52" against a plain "12".
    if (engine.pointsMax > 0) score += "/" + std::to_string(engine.pointsMax);
    plat::drawText(u, textY, score, plat::drawColour());
    // The redeal count appears only when the stock pile index is valid and some redeals remain.
    if (engine.stockPile > 0 && engine.stockPile <= engine.pileCount) {
        int32_t redeals = engine.piles[engine.stockPile].redeals;
        if (redeals > 0)
            plat::drawText(16 * u, textY, "noch " + std::to_string(redeals) + "x geben", plat::drawColour());
    }
    plat::drawText((w + 2) * u - 20, textY, "MENU", plat::drawColour());
}

// The animation sprite's visible rectangle: its corner held on the table area
// and its size cut where it would leave it.
struct SpriteClip {
    int32_t x;
    int32_t y;
    int32_t w;
    int32_t h;
};

SpriteClip clipSprite(int32_t x, int32_t y, int32_t w, int32_t h) {
    // The area is (tableColumns+4) by (tableRows+6) units, without the status bar. The corner
    // stays at least two pixels inside the right and bottom, and the size is cut so the rectangle
    // ends one pixel inside the area.
    int32_t areaW = (engine.tableColumns + 4) * engine.unit;
    int32_t areaH = (engine.tableRows + 6) * engine.unit;
    x = std::max(0, x);
    y = std::max(0, y);
    if (x >= areaW - 1) x = areaW - 2;
    if (y >= areaH - 1) y = areaH - 2;
    if (x + w >= areaW) w = areaW - 1 - x;
    if (y + h >= areaH) h = areaH - 1 - y;
    return {x, y, w, h};
}

} // namespace

// Copies one image into another at (x, y), all pixels, clipped to the target.
void copyImageInto(plat::Image& target, const plat::Image& source, int32_t x, int32_t y) {
    for (int32_t sy = 0; sy < source.height; ++sy) {
        int32_t ty = y + sy;
        if (ty < 0 || ty >= target.height) continue;
        for (int32_t sx = 0; sx < source.width; ++sx) {
            int32_t tx = x + sx;
            if (tx < 0 || tx >= target.width) continue;
            // Pixels are addressed as row * width + column, so both images must hold width *
            // height pixels. Every source pixel is written, including transparent ones.
            target.pixels[ty * target.width + tx] = source.pixels[sy * source.width + sx];
        }
    }
}

void redrawTable(int32_t force) {
    // A force of 0 obeys redrawEnabled; any other value, such as animateMove's -1, draws
    // regardless.
    if (force == 0 && engine.redrawEnabled == 0) return;

    // The pages exchange a copy and swap roles, so the new drawPage becomes the work page while
    // the other page stays visible during the build.
    plat::copyPage(1 - engine.drawPage, engine.drawPage);
    engine.drawPage = 1 - engine.drawPage;
    plat::waitVerticalRefresh();
    plat::setWorkPage(engine.drawPage);
    plat::setVisiblePage(1 - engine.drawPage);

    plat::clearScreen(libraryPalette.backgroundColour);
    // There are two passes from the last pile to the first. Every outline and hint lies under
    // every pile's cards, and lower-numbered piles are drawn later, so they cover higher ones
    // where they overlap.
    for (int32_t i = engine.pileCount; i >= 1; --i) {
        const Pile& pile = engine.piles[i];
        if (isOffTable(pile)) continue;
        drawOutlines(pile);
        drawHint(pile);
    }
    for (int32_t i = engine.pileCount; i >= 1; --i) {
        const Pile& pile = engine.piles[i];
        if (isOffTable(pile)) continue;
        int32_t x = 0;
        int32_t y = 0;
        drawCards(pile, x, y);
        drawMarks(pile, x, y);
        drawDisplayTexts(i, pile, x, y);
    }
    drawStatusBar();

    plat::copyPage(engine.drawPage, 1 - engine.drawPage);
    plat::waitVerticalRefresh();
    plat::setWorkPage(engine.drawPage);
    plat::setVisiblePage(engine.drawPage);
}

void drawCardImage(int32_t x, int32_t y, int32_t index, int32_t crosswise) {
    // Coordinates are grid units. A crosswise card is 6 wide and 4 high, hence the tighter column
    // bound and the looser row bound than for an upright card.
    if (x < 0 || y < 0 || index < 0 || index > 55) return;
    int32_t w = engine.tableColumns;
    int32_t h = engine.tableRows;
    if (crosswise == 0 && (x > w || y > h)) return;
    if (crosswise != 0 && (x > w - 2 || y > h + 2)) return;
    const plat::Image& image = crosswise != 0 ? crosswiseImage(index) : cardImage(index);
    plat::putImage(x * engine.unit, y * engine.unit, image, plat::PutMode::Transparent);
}

void animateMove(const CardPosition& source, int32_t targetPile, int32_t targetSlot, int32_t mode,
                 int32_t runLength) {
    if (engine.animationOn == 0 || targetPile < 0 || targetPile > engine.pileCount) return;
    if (source.pile < 1 || source.pile > engine.pileCount || source.position < 0) return;
    Pile& from = engine.piles[source.pile];
    const Pile& to = engine.piles[targetPile];
    int32_t slot = source.position;
    int32_t t = targetSlot;
    // A target slot out of range means the top of the target pile.
    if (t < 0 || t > to.count) t = to.count;
    int32_t k = runLength;
    // A runLength of 0, or one longer than what lies above the slot, moves everything from the
    // slot to the top.
    if (k == 0 || k > from.count - slot) k = from.count - slot;
    if (k < 1) return;

    int32_t u = engine.unit;
    int32_t W = engine.tableColumns;
    int32_t H = engine.tableRows;
    int32_t sx = u * from.gridX;
    int32_t sy = u * from.gridY;
    int32_t ex = u * to.gridX;
    int32_t ey = u * to.gridY;
    bool crosswise = crosswiseOf(from) != 0;
    int32_t w = crosswise ? 6 * u : 4 * u;
    int32_t h = crosswise ? 4 * u : 6 * u;
    // These are the fan steps in pixels for the source and the target.
    int32_t a = isTight(from.tightFrom, from.count) ? u : 2 * u;
    int32_t b = isTight(to.tightFrom, to.count) ? u : 2 * u;

    // The start corner is the source card's place in the drawn fan, counted from the first shown
    // slot.
    stepAlong(from.direction, sx, sy, (slot - firstShownSlot(from)) * a);
    // The end corner is the place of the card the run will cover (slot t-1); a t of 0 lands on the
    // pile's origin.
    if (t > 0) stepAlong(to.direction, ex, ey, (t - firstShownSlot(to) - 1) * b);

    bool targetCrosswise = crosswiseOf(to) != 0;
    // The sprite keeps the source orientation. When the target's orientation differs, the end
    // shifts one unit each way so the sprite lands centred on the target's card shape, and it is
    // held inside the table.
    if (crosswise && !targetCrosswise) {
        if (ex >= u) ex -= u;
        ex = std::min(ex, (W - 2) * u);
        ey += u;
    } else if (!crosswise && targetCrosswise) {
        ex += u;
        if (ey > u) ey -= u;
        ey = std::min(ey, H * u);
    }

    double distance = std::sqrt(double(sx - ex) * (sx - ex) + double(sy - ey) * (sy - ey));
    // Steps are about 1.5 units long: with unit 10, a 300-pixel flight takes 300 / 15 = 20 frames
    // of 10 ms each.
    int32_t stepLength = std::max(1, static_cast<int32_t>(std::nearbyint(1.5 * u)));
    int32_t n = static_cast<int32_t>(std::nearbyint(distance)) / stepLength;

    int32_t ox = sx;
    int32_t oy = sy;
    int32_t dx = 0;
    int32_t dy = 0;
    // The run's cards beyond its first one; counting the whole rest of the pile
    // instead would push a shorter run of a leftward or upward fan out of the sprite.
    int32_t above = (k - 1) * a;
    // The sprite grows along the fan to hold the whole run. For a leftward (4) or upward (1) fan
    // the later cards lie before the first, so the corner moves back and the first card is drawn
    // at offset (dx, dy).
    if (from.direction & (4 | 8)) w += (k - 1) * a;
    if (from.direction & 4) {
        ox -= above;
        dx = above;
    }
    if (from.direction & (1 | 2)) h += (k - 1) * a;
    if (from.direction & 1) {
        oy -= above;
        dy = above;
    }

    plat::Image sprite = plat::createImage(w, h);
    plat::Image background = plat::createImage(w, h);
    int32_t faces = mode & modeFaceMask;
    int32_t cx = dx;
    int32_t cy = dy;
    for (int32_t j = slot; j < slot + k; ++j) {
        const Card& card = from.cards[j];
        bool back = faces == modeBacks || (faces != modeFaces && showsBack(card, from));
        int32_t index = back ? backImageOf(card) : cardImageIndex(card);
        copyImageInto(sprite, crosswise ? crosswiseImage(index) : cardImage(index), cx, cy);
        stepAlong(from.direction, cx, cy, a);
    }

    // The moving cards leave the source for the time of the flight.
    std::vector<Card> moving(from.cards.begin() + slot, from.cards.begin() + slot + k);
    // The slots are overwritten with default cards rather than removed, so the count and positions
    // stay the same while the redraw leaves the run out.
    std::fill(from.cards.begin() + slot, from.cards.begin() + slot + k, Card{});
    // -1 forces the redraw even while redrawing is switched off.
    redrawTable(-1);

    SpriteClip clip = clipSprite(ox, oy, w, h);
    // The background under the first rectangle is saved so that each frame can restore it before
    // moving on.
    plat::getImage(clip.x, clip.y, clip.x + clip.w - 1, clip.y + clip.h - 1, background);
    for (int32_t i = 1; i <= n; ++i) {
        plat::lockScreen();
        plat::putImage(clip.x, clip.y, background, plat::PutMode::Opaque);
        // The rectangle moves i/n of the way from start to end, and what lies under it is saved
        // before the sprite's visible part is drawn on top.
        clip = clipSprite((ex - sx) * i / n + ox, (ey - sy) * i / n + oy, w, h);
        plat::getImage(clip.x, clip.y, clip.x + clip.w - 1, clip.y + clip.h - 1, background);
        plat::putImagePart(clip.x, clip.y, sprite, clip.w, clip.h, plat::PutMode::Transparent);
        plat::unlockScreen();
        plat::sleepMs(10);
    }
    // The whole sprite stays on screen at its last place until the next redraw.
    plat::putImage(clip.x, clip.y, sprite, plat::PutMode::Transparent);

    // The source pile gets its cards back exactly as they were.
    std::copy(moving.begin(), moving.end(), from.cards.begin() + slot);
}

void drawDragMarker(const CardPosition& position) {
    if (position.pile < 1 || position.pile > engine.pileCount) return;
    const Pile& pile = engine.piles[position.pile];
    int32_t x = pile.gridX;
    int32_t y = pile.gridY;
    // This is the offset from the origin to the top card: one step for each shown card after the
    // first, doubled for a loose fan. An empty pile keeps the origin.
    int32_t m = pile.count - firstShownSlot(pile) - 1;
    if (!isTight(pile.tightFrom, pile.count)) m *= 2;
    if (pile.count > 0) stepAlong(pile.direction, x, y, m);
    int32_t u = engine.unit;
    int32_t e = crosswiseOf(pile) ? 2 * u : 0;
    plat::Image marker = plat::createImage(4 * u + e, 6 * u - e, markerColour);
    // Because it is drawn with XOR, drawing the same marker again at the same place restores the
    // screen.
    plat::putImage(x * u, y * u, marker, plat::PutMode::Xor);
}
