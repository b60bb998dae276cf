// The user's statistics file of one patience: one line of 35 numbers per rule
// set, and the current rule set when there are several.
#pragma once
#include <cstdint>
#include <string>

#include "manager_state.h"
#include "result_line.h"

// UserFolder\<fileName>.stat of the given user.
std::string statisticsPath(const std::string& userName, const std::string& fileName);

// Loads the entry's statistics; without a file, zeroes them and creates the
// file. A file that is there but cannot be read is left alone: the statistics
// start from zeros in memory.
void readStatistics(const std::string& userName, CatalogEntry& entry);
// Replaces the current user's file with the entry's statistics.
void writeStatistics(const CatalogEntry& entry);
// The file's text as writeStatistics writes it (lines with CR LF).
std::string statisticsText(const CatalogEntry& entry);

// Counts a game of the entry's current rule set: wins or losses, level, times,
// history and total points. Outcomes other than won, lost and a new game asked
// for change nothing. seconds is the playing time.
void recordGame(CatalogEntry& entry, int32_t outcome, int32_t points, int32_t seconds);

// Records a game as recordGame does, in the current user's file: under a lock of
// the user's folder the file is read again, so that the games that other
// managers of the user recorded meanwhile stay counted, the game is added and
// the file replaced.
void recordGameInFile(CatalogEntry& entry, int32_t outcome, int32_t points, int32_t seconds);

// Deletes the temporaries of statistics files and of the inactive list that a
// killed write left in the current user's folder.
void removeStaleUserTemporaries();
