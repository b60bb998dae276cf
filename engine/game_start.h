// Turning the start-up state into a playable table.
#pragma once
#include <string>

void startGame(const std::string& name);
void setUpScreen();
