// The engine's one answer to the manager: the result line on its standard
// output, outcome * 65536 + points, with the outcomes it can carry.
#pragma once
#include <cstdint>
#include <string>

enum GameOutcome : int32_t {
    outcomeWon = 1,
    outcomeLost = 2,
    outcomeSavedAndEnded = 3,
    outcomeNewGameAsked = 4,
    outcomeWonOnNewGame = 5, // a win declared by the end rules of a new game asked for
    outcomeDescriptionMissing = 6,
};

// The line as the engine prints it: the number with the leading blank of a
// non-negative number, then CR LF. Points are held to 0 .. 65535.
std::string resultLine(int32_t outcome, int32_t points);

// The number at the front of a line of the engine's output, up to a comma or
// the line's end; 0 for a line without one.
int32_t resultLineValue(const std::string& line);

// What the manager takes from that number.
struct GameResult {
    int32_t outcome = 0; // the value shifted right by 16 bits, sign kept
    int32_t points = 0;  // the low 16 bits
    // Bits 16 to 23 are not all 0; without them the engine gave no result
    // (nothing printed, no number, or a value below 65536).
    bool hasOutcome = false;
};
GameResult gameResult(int32_t value);
