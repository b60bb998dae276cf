// Saving, resuming, quitting and the result line.
#pragma once
#include <cstdint>
#include <string>

enum GameOutcome : int32_t {
    outcomeWon = 1,
    outcomeLost = 2,
    outcomeSavedAndEnded = 3,
    outcomeNewGameAsked = 4,
    outcomeNewGameWhileWon = 5,
    outcomeDescriptionMissing = 6,
};

void askQuit(const std::string& key);
void saveGame();
int32_t loadSavedGame();
[[noreturn]] void endGame(int32_t outcome);
// The result line as printed: " " + number + CR LF.
std::string resultLine(int32_t outcome, int32_t points);
