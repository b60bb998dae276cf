// A small table built in code for the move and table tests: piles "p1", "p2",
// ... side by side, unlimited and fanned downwards, with no rules until a test
// gives them some; a memory screen so that moves can redraw.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_state.h"
#include "memory_backend.h"
#include "model.h"
#include "screen.h"
#include "screen_button.h"

namespace play {

constexpr int H = 1, X = 2, K = 3, P = 4; // Herz, Kreuz, Karo, Pik
constexpr int B = 11, D = 12, KK = 13, A = 14;

inline Card c(int suit, int value) {
    return Card{static_cast<uint8_t>(suit), static_cast<int8_t>(value), 0, 0};
}
inline Card down(Card card) {
    card.state = faceDown;
    return card;
}

// "H5", "P10", "KK" (Karo K), a face-down card with "v" after it.
inline std::string name(const Card& card) {
    static const char* suits = "?HXKP";
    std::string text(1, card.suit <= 4 ? suits[card.suit] : '?');
    text += card.value >= 0 && card.value <= 14 ? valueNames[card.value] : "?";
    if (card.state == faceDown) text += "v";
    return text;
}

class PlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::memory::reset();
        clearTable();
        ASSERT_TRUE(plat::openScreen(64 * 10, 38 * 10, 38 * 10 / 8));
    }
    // A fresh engine without piles; the screen stays open.
    void clearTable() {
        resetEngineState();
        libraryPalette = enginePalette;
        engine.soundMode = 0;
        engine.unit = 10;
        engine.tableColumns = 60;
        engine.tableRows = 30;
    }
    void TearDown() override { plat::closeScreen(); }

    int32_t add(const std::vector<Card>& cards = {}) {
        Pile pile;
        pile.capacity = 209;
        pile.visible = pile.visibleAtLoad = 209;
        pile.startSuit = -1;
        pile.direction = 2;
        pile.gridX = 1 + 5 * (engine.pileCount);
        pile.gridY = 1;
        pile.id = " p" + std::to_string(engine.pileCount + 1) + " ";
        for (const Card& card : cards) pile.cards[pile.count++] = card;
        engine.piles.push_back(pile);
        engine.undoPiles.resize(engine.piles.size());
        return ++engine.pileCount;
    }
    Pile& pile(int32_t i) { return engine.piles[static_cast<size_t>(i)]; }
    std::vector<std::string> cards(int32_t i) {
        std::vector<std::string> names;
        for (int n = 0; n < pile(i).count; ++n) names.push_back(name(pile(i).cards[n]));
        return names;
    }
    CardPosition at(int32_t i, int32_t slot) { return {i, slot, pile(i).cards[slot]}; }
    CardPosition top(int32_t i) { return at(i, pile(i).count - 1); }
    CardPosition onTop(int32_t i) { return {i, pile(i).count, Card{}}; }
    void addLock(int32_t i, const std::string& named, int32_t flags) {
        pile(i).lockList =
            appendRuleItem(pile(i).lockList, kindLock, " l ", " " + named + " ", "", std::to_string(flags));
    }
};

} // namespace play
