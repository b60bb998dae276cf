// The engine started on a patience of the current folder's spiele/ as its main
// starts it for -r and -z: a fresh state, the built-in pile kinds, the start
// settings of the player given (with no player nothing is saved or resumed)
// and the game start; then the table drawn without sound or animation. Used
// by the tests and the benchmarks alike, so it asks nothing of a test frame.
#pragma once
#include <string>
#include <vector>

#include "drawing.h"
#include "engine_state.h"
#include "game_start.h"
#include "main_loop.h"
#include "memory_backend.h"
#include "screen_button.h"
#include "table.h"

// Where a player's data lies and who plays; both empty for no player.
struct StartingPlayer {
    std::string dataPath;
    std::string name;
};

inline void startEngineOn(const std::string& patience, int32_t ruleSet, double seed,
                          const StartingPlayer& player = {}) {
    plat::memory::reset();
    resetEngineState();
    libraryPalette = enginePalette;
    engine.ruleItems.assign(1, RuleItem{});
    engine.hitMap.assign(34, std::vector<CardPosition>(26));
    createBuiltInTemplates();
    engine.dataPath = player.dataPath;
    engine.playerName = player.name;
    engine.patienceName = patience;
    engine.ruleSetNumber = ruleSet;
    engine.randomSeed = seed;
    engine.soundMode = 0;
    applyStartSettings();
    startGame(patience);
    engine.animationOn = 0;
    refreshTable();
    redrawTable(0);
}
