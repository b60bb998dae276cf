// The engine's main routine: start-up, the polling loop, the game menu's
// results, the quit question, the game's end and its result line, undo and the
// developer's screenshot aid.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "result_line.h"

// The whole program after the socket start-up; args are argv[1..]. Never returns.
[[noreturn]] void runEngine(const std::vector<std::string>& args);

// The seven built-in pile kinds in template slots 1 to 7.
void createBuiltInTemplates();

// Sound, seeding and the unit after the options have been read (steps 9 to 11).
void applyStartSettings();

// Mouse and key of one round, as the loop passes them from step to step.
struct RoundInput {
    int32_t x = -1;
    int32_t y = -1;
    int32_t buttons = -1;
    std::string key;
};

// True when a left click at (x, y) hits the "MENU" corner of the status bar.
bool inMenuCorner(int32_t buttons, int32_t x, int32_t y);

// Acts on a game menu result; may change the round's key (undo, instructions,
// window closed). Results 1 to 3 end the game.
void actOnMenuResult(int32_t result, RoundInput& input);

// Puts the piles back as they were before the last move, when a copy exists.
void undoMove();

// Writes "0_screenshots/0_info" and runs the screenshot tool.
void screenshotAid();

// One round of the main loop; the game ends inside it (endGame).
void mainLoopRound();

[[noreturn]] void mainLoop();

// Asks the quit question when key is Esc or the window-close key; returns only
// when the player goes on playing.
void askQuit(const std::string& key);
// Runs the end rules of the outcome, prints the result line and ends the program.
[[noreturn]] void endGame(int32_t outcome);
