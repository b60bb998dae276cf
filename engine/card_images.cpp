/*
 * Reads each of the 56 slot images only when it is first needed. A slot's file name waits in
 * engine.unreadCardImages until cardImage or crosswiseImage asks for it, and clearing the name
 * marks the slot as read. A turned image is made once from the upright one, so asking for a
 * crosswise image also reads the upright file. readRemainingCardImages finishes the slots not yet
 * read. dropCardImages empties all three tables, and every new naming starts with it.
 */
#include "card_images.h"

#include <algorithm>
#include <cctype>

#include "engine_state.h"
#include "model.h"

namespace {

void readCardImage(int32_t index) {
    std::string& file = engine.unreadCardImages[index];
    // An empty name means the slot was read already or was never named, and the slot keeps
    // whatever image it holds.
    if (file.empty()) return;
    int32_t u = engine.unit;
    // The target is made at card size, 4 by 6 units, before the file is loaded into it.
    engine.cardImages[index] = plat::createImage(4 * u, 6 * u, 0);
    plat::loadBmp(file, engine.cardImages[index]);
    // Clearing the name is what stops the file from being read a second time.
    file.clear();
}

// The card turned by a quarter: its top edge becomes its left edge.
void turnCardImage(int32_t index) {
    const plat::Image& upright = engine.cardImages[index];
    int32_t w = upright.width;
    int32_t h = upright.height;
    // Width and height swap, and pixel (x, y) lands at (y, w-1-x). For a 40x60 card, pixel (0,0)
    // goes to (0,39), the bottom-left corner of the 60x40 result.
    plat::Image turned = plat::createImage(h, w, plat::transparentColour);
    for (int32_t x = 0; x < w; ++x)
        for (int32_t y = 0; y < h; ++y)
            plat::setImagePixel(turned, y, w - 1 - x, plat::imagePixel(upright, x, y));
    engine.crosswiseImages[index] = std::move(turned);
}

// The turned image is made from the upright one the first time a crosswise pile
// shows the card.
void turnOnFirstUse(int32_t index) {
    readCardImage(index);
    // The image is turned only while no turned image exists and the upright one has pixels, so an
    // empty upright image leaves the turned one empty too.
    if (engine.crosswiseImages[index].pixels.empty() && !engine.cardImages[index].pixels.empty())
        turnCardImage(index);
}

bool validSlot(int32_t index) {
    return index >= 0 && index < 56;
}

// Out-of-range slots get a reference to this empty image instead of an index into the tables.
const plat::Image noImage;

} // namespace

void nameCardImageFiles(const std::string& setFolder, const std::string& back1, const std::string& back2) {
    dropCardImages();
    engine.unreadCardImages[0] = setFolder + "leer.bmp";
    engine.unreadCardImages[53] = back1;
    engine.unreadCardImages[54] = back2;
    engine.unreadCardImages[55] = setFolder + "joker.bmp";
    for (int32_t i = 0; i <= 51; ++i) {
        // Faces fill slots 1..52 in blocks of 13 per suit. For i = 14, the suit is suitNames[2] in
        // lower case and the value is 14 % 13 + 2 = 3, so slot 15 names "<suit>03.bmp".
        std::string suit = suitNames[i / 13 + 1];
        std::transform(suit.begin(), suit.end(), suit.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        int32_t value = i % 13 + 2;
        std::string digits = (value < 10 ? "0" : "") + std::to_string(value);
        engine.unreadCardImages[i + 1] = setFolder + suit + digits + ".bmp";
    }
}

const plat::Image& cardImage(int32_t index) {
    if (!validSlot(index)) return noImage;
    readCardImage(index);
    return engine.cardImages[index];
}

const plat::Image& crosswiseImage(int32_t index) {
    if (!validSlot(index)) return noImage;
    turnOnFirstUse(index);
    return engine.crosswiseImages[index];
}

void readRemainingCardImages() {
    for (int32_t i = 0; i < 56; ++i) {
        // With any crosswise pile, both images of every slot are prepared now, so that none has to
        // be turned later during play.
        if (engine.anyPileCrosswise)
            turnOnFirstUse(i);
        else
            readCardImage(i);
    }
    // With no upright pile, the upright images only served as the source for turning, so they are
    // freed.
    if (!engine.anyPileUpright)
        for (plat::Image& image : engine.cardImages) image = plat::Image{};
}

void dropCardImages() {
    for (int32_t i = 0; i < 56; ++i) {
        engine.cardImages[i] = plat::Image{};
        engine.crosswiseImages[i] = plat::Image{};
        engine.unreadCardImages[i].clear();
    }
}
