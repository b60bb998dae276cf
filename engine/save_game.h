// Saving, resuming, quitting and the result line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "plain_name.h" // the names that saveGamePath accepts

enum GameOutcome : int32_t {
    outcomeWon = 1,
    outcomeLost = 2,
    outcomeSavedAndEnded = 3,
    outcomeNewGameAsked = 4,
    outcomeNewGameWhileWon = 5,
    outcomeDescriptionMissing = 6,
};

// Real saves are some kilobytes. A description is played only when the largest
// save its game could come to stays within this bound, so every save the engine
// writes it reads back.
constexpr size_t maxSaveFileBytes = 64 * 1024 * 1024;

enum class ResumeResult {
    noSave,  // none there, another engine took it, or it could not be read (it stays)
    loaded,  // taken over; the file is gone
    refused, // read but not taken over: an older engine's or a damaged file; gone too
};

void askQuit(const std::string& key);
void saveGame();
ResumeResult loadSavedGame();
[[noreturn]] void endGame(int32_t outcome);
// The result line as printed: " " + number + CR LF.
std::string resultLine(int32_t outcome, int32_t points);

// The player's save file of this patience; "" when either name is not plain.
std::string saveGamePath();
// The save file's bytes for the current game, and reading them back into the
// engine (-1 taken over, 0 refused: older engine or damaged; then nothing changed).
std::string saveGameBytes();
int32_t readSaveGameBytes(const std::string& bytes);
// The size the current game's save could grow to in play, at most.
size_t largestSaveGameBytes();
