// The instructions board and the game menu.
#pragma once
#include <cstdint>

void drawBoard();
int32_t showGameMenu();
