// One patience played through the engine: the engine started on a pipe, its
// result line read, the game recorded, and the closing dialog's choice of a new
// game, the same deal again or the list.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "manager_state.h"

// What comes after a game; the numbers are those of the closing dialog's buttons.
enum PlayChoice : int32_t { choiceNewGame = 1, choiceRepeatDeal = 2, choiceLeave = 3 };

// Plays games of the entry until the player leaves; its statistics, level and
// current rule set change in place (and in every copy of the entry).
void playPatience(CatalogEntry& entry);

// The engine's argument list for one game.
std::vector<std::string> engineArguments(const CatalogEntry& entry, int64_t gameStart);
// Runs the engine for one game and returns the number at the front of its first
// output line; 0 when it cannot start or prints nothing readable.
int32_t runEngineGame(const std::vector<std::string>& arguments);

// The save file's first three words, as far as the file holds them.
struct SaveGameHeader {
    uint32_t playedSeconds = 0; // bits 0 to 30 of word 0
    bool repeatedDeal = false;  // bit 31 of word 0
    uint32_t revision = 0;
    int32_t ruleSet = 0;
};
bool readSaveGameHeader(const std::string& path, SaveGameHeader& header);
// Overwrites word 0 of an existing save file in place; every other byte stays.
bool writeSaveGameWord0(const std::string& path, uint32_t word0);

// entry.pointsMax := the description's punktemax for the current rule set.
void readPointsMax(CatalogEntry& entry);

// Minutes, ":" and two-digit seconds: 425 gives "7:05".
std::string playingTimeText(int32_t seconds);
