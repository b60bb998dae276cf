// The manager's main screen: the fixed buttons, one list of patiences in three
// columns of 15 rows with a "?" beside each entry, paging and the version lines.
#pragma once
#include <cstdint>
#include <vector>

#include "manager_state.h"

// Action codes of the list page (entry i gives i, its "?" gives i + infoCodeBase).
enum ListAction : int32_t {
    actionUser = -1,
    actionPlayList = -2,
    actionOnlineList = -3,
    actionActivationList = -4,
    actionSettings = -5,
    actionCredits = -6,
    actionEnd = -27,
    actionPageUp = -72,
    actionPageDown = -80,
    actionNothing = -15
};
constexpr int32_t infoCodeBase = 0x1000000;
constexpr int32_t pageRows = 15;

void drawListPage(const std::vector<CatalogEntry>& list, int32_t firstRow);
// Draws the page and waits for one action; pages by itself (firstRow changes)
// and sets listMode when a mode button is chosen.
int32_t runListPage(const std::vector<CatalogEntry>& list, int32_t& firstRow);

// The two lines at the top right that name the versions of both programs.
void drawVersionLines();
