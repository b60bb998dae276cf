// Table operations: click moves, redeal, stop state, undo, scoring, hit map.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "model.h"

void clickMove(CardPosition& position, CardPosition& target, int32_t lockMask);
void redeal(CardPosition& position);
void updatePileStatus(const CardPosition& source, const CardPosition& target, int32_t valueStop);
void takeUndoSnapshot();
void refreshTable();
CardPosition hitTestTable(int32_t x, int32_t y);

// ---- The player's presses and drops ----------------------------------------

// The player's drop of the run from source up on target: the cards move when
// the move check lets them, and the laying event follows.
struct DropResult {
    int32_t moved = 0; // tryMove's result: 0 when nothing moved
    int32_t fired = 0; // the laying walk's result (runRules)
};
DropResult dropRun(const CardPosition& source, const CardPosition& target);

// The hand behind a press, which the press waits for. The player's hand is the
// mouse; a test's hand lets go at once, over the pressed card.
struct PressHand {
    // The button came up after the press rules fired; false when the window
    // was closed first.
    std::function<bool()> letGo = [] { return true; };
    // The button came up over the cell returned (pile 0 off the table) before
    // a click move; none when the window was closed first.
    std::function<std::optional<CardPosition>(const CardPosition& pressed)> letGoOver =
        [](const CardPosition& pressed) { return pressed; };
};

// What took a press on a pile, before any drag.
enum class PressTaken {
    nothing,           // the pressed card may be dragged or sent
    pressRules,        // the press rules fired, then (button up) the release rules
    clickMove,         // a click move and its laying event; the press goes on
    releasedElsewhere, // a click that came up off the pressed card: nothing moved
    redeal,            // the empty pile was redealt; its new top card may be dragged
};

struct PressResult {
    PressTaken taken = PressTaken::nothing;
    bool windowClosed = false; // while the press waited for the button
    int32_t pressRules = 0;    // runRules for the press: -1 fired, -2 matched without statements
};

// A press of the buttons on cell: the press rules, else a pile's click rules,
// else the redeal of an empty pile. The rules read the cell's card afresh.
PressResult pressPile(int32_t buttons, CardPosition& cell, const PressHand& hand = {});
