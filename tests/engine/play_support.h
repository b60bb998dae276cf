// Shared set-up of the tests that play: a table read from a description and
// drawn on the memory screen, cards put on piles by name, and the pixels and
// script lines a player's hand gives.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "drawing.h"
#include "engine_start_support.h"
#include "engine_state.h"
#include "game_start.h"
#include "loader.h"
#include "main_loop.h"
#include "memory_backend.h"
#include "random.h"
#include "screen.h"
#include "screen_button.h"
#include "table.h"

// Each card image in a colour of its own, so that what is drawn shows which card it is.
inline void makePlainCardImages() {
    int32_t u = engine.unit;
    for (uint32_t i = 0; i < 56; ++i) {
        engine.cardImages[i] = plat::createImage(4 * u, 6 * u, 0x101000 + i * 0x030201);
        engine.crosswiseImages[i] = plat::createImage(6 * u, 4 * u, 0x101000 + i * 0x030201);
    }
}

// A fresh engine holding the table of a description text, the screen open at
// unit 10 and the table drawn.
inline void startTable(const std::string& description) {
    plat::memory::reset();
    resetEngineState();
    libraryPalette = enginePalette;
    createBuiltInTemplates();
    plat::seedRandom(1);
    XmlElement root = parseXmlElement(description, nullptr);
    ASSERT_EQ(root.tagName, "spiel") << root.error;
    engine.tableColumns = 32;
    engine.tableRows = 20;
    engine.unit = 10;
    loadDescription(root.content, "");
    engine.undoPiles.resize(engine.pileCount + 1);
    ASSERT_TRUE(plat::openScreen(36 * 10, 28 * 10, 35));
    makePlainCardImages();
    engine.animationOn = 0;
    refreshTable();
    redrawTable(0);
}

// Tests of shipped tables run in the staged program folder, where the engine
// finds spiele/, karten/ and snd/; with no player nothing is saved there.
class InStageFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        home = std::filesystem::current_path();
        std::filesystem::current_path(STAGE_DIR);
    }
    void TearDown() override {
        plat::memory::reset();
        std::filesystem::current_path(home);
    }
    std::filesystem::path home;
};

// The table of a shipped patience as the engine deals it for -r and -z, from
// the staged program folder (the current folder), drawn, without animation.
inline void startShippedTable(const std::string& name, int32_t ruleSet, int32_t seed) {
    // Game start ends the program when the description is missing.
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path("spiele") / (name + ".xml")))
        << "no " << name << " in the stage";
    startEngineOn(name, ruleSet, seed);
}

inline Card cardOf(const std::string& spec, bool down = false) {
    Card card = parseCardSpec(spec);
    if (down) card.state = faceDown;
    return card;
}

// The pile whose id is given, 0 when there is none.
inline int32_t pileNamed(const std::string& id) {
    for (int32_t i = 1; i <= engine.pileCount; ++i)
        if (engine.piles[i].id == " " + id + " ") return i;
    return 0;
}

inline void setCards(const std::string& id, const std::vector<Card>& cards) {
    Pile& pile = engine.piles[pileNamed(id)];
    pile.count = static_cast<uint8_t>(cards.size());
    for (size_t i = 0; i < cards.size(); ++i) pile.cards[i] = cards[i];
}

// Bottom to top, as card specs ("Herz A"); a face-down card ends in " v".
inline std::vector<std::string> cardsOf(const std::string& id) {
    std::vector<std::string> names;
    const Pile& pile = engine.piles[pileNamed(id)];
    for (int i = 0; i < pile.count; ++i) {
        const Card& card = pile.cards[i];
        std::string name = std::string(suitNames[card.suit % 5]) + " " + valueNames[card.value % 15];
        names.push_back(card.state == faceDown ? name + " v" : name);
    }
    return names;
}

// The top-left pixel of a card slot as the fan lays it out.
struct Point {
    int32_t x;
    int32_t y;
};

inline Point slotTopLeft(int32_t pileIndex, int32_t slot) {
    const Pile& pile = engine.piles[pileIndex];
    int32_t u = engine.unit;
    int32_t first = pile.visible < pile.count ? pile.count - pile.visible : 0;
    int32_t step = (pile.tightFrom > 0 && pile.count >= pile.tightFrom) ? 1 : 2;
    int32_t along = (std::max(slot, first) - first) * step;
    int32_t x = pile.gridX;
    int32_t y = pile.gridY;
    if (pile.direction & 1)
        y -= along;
    else if (pile.direction & 2)
        y += along;
    if (pile.direction & 4)
        x -= along;
    else if (pile.direction & 8)
        x += along;
    return {x * u, y * u};
}

// A pixel inside the visible part of a card: its strip of a fan, or the middle
// of the top card.
inline Point pixelOfSlot(int32_t pileIndex, int32_t slot) {
    const Pile& pile = engine.piles[pileIndex];
    int32_t u = engine.unit;
    Point corner = slotTopLeft(pileIndex, slot);
    bool top = slot >= pile.count - 1;
    // A covered card shows its strip on the side the fan comes from.
    int32_t inX = top || !(pile.direction & 12) ? 2 * u : (pile.direction & 4) ? 4 * u - u / 2 : u / 2;
    int32_t inY = top || !(pile.direction & 3) ? 3 * u : (pile.direction & 1) ? 6 * u - u / 2 : u / 2;
    return {corner.x + inX, corner.y + inY};
}

inline Point pixelOfTop(int32_t pileIndex) {
    const Pile& pile = engine.piles[pileIndex];
    return pixelOfSlot(pileIndex, pile.count > 0 ? pile.count - 1 : 0);
}

// Where to release a card grabbed at a pixel so that it lies exactly over the
// top card (or the empty place) of the target pile: the grab offset is kept.
inline Point dropPoint(Point grabbed, int32_t sourcePile, int32_t slot, int32_t targetPile) {
    Point card = slotTopLeft(sourcePile, slot);
    const Pile& target = engine.piles[targetPile];
    Point onto = slotTopLeft(targetPile, target.count > 0 ? target.count - 1 : 0);
    return {onto.x + grabbed.x - card.x, onto.y + grabbed.y - card.y};
}

// Script lines of a hand: press at one point, move there in steps, release.
inline std::string dragScript(double& ms, Point from, Point to, int button = 1, int steps = 6) {
    std::string s;
    auto line = [&](const std::string& event) {
        s += std::to_string(static_cast<long long>(ms)) + " " + event + "\n";
        ms += 20;
    };
    line("move " + std::to_string(from.x) + " " + std::to_string(from.y));
    line("down " + std::to_string(button));
    for (int i = 1; i <= steps; ++i) {
        int32_t x = from.x + (to.x - from.x) * i / steps;
        int32_t y = from.y + (to.y - from.y) * i / steps;
        line("move " + std::to_string(x) + " " + std::to_string(y));
    }
    line("up " + std::to_string(button));
    return s;
}

inline std::string clickScript(double& ms, Point at, int button = 1) {
    return dragScript(ms, at, at, button, 0);
}
