// Saving and resuming.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "plain_name.h" // the names that saveGamePath accepts

// Real saves are some kilobytes. A description is played only when the largest
// save its game could come to stays within this bound, so every save the engine
// writes it reads back.
constexpr size_t maxSaveFileBytes = 64 * 1024 * 1024;

enum class ResumeResult {
    noSave,  // none there, another engine took it, or it could not be read (it stays)
    loaded,  // taken over; the file is gone
    refused, // read but not taken over: an older engine's or a damaged file; gone too
};

void saveGame();
ResumeResult loadSavedGame();

// The player's save file of this patience; "" when either name is not plain.
std::string saveGamePath();
// The save file's bytes for the current game, and reading them back into the
// engine (-1 taken over, 0 refused: older engine or damaged; then nothing changed).
std::string saveGameBytes();
int32_t readSaveGameBytes(const std::string& bytes);
// The size the current game's save could grow to in play, at most.
size_t largestSaveGameBytes();
