// The chart of a patience's last 25 games beside the details view.
#pragma once
#include <string>

#include "manager_state.h"

// "###0.#": at most one decimal, rounded, without a trailing separator; 12.96
// gives "13", 12.34 gives "12.3".
std::string formatAverage(double value);
// The average of the history slots: over the games counted, at most 25; "0"
// without a counted game.
std::string recentAverageText(const CatalogEntry& entry);

// The current rule set's history, scaled by pointsMax, with the overall average
// (dotted) and the recent average (dashed), into the area (600, 20)-(800, 243).
void drawHistoryChart(const CatalogEntry& entry);
