// Turning the start-up state into a playable table.
#pragma once
#include <string>
#include <vector>

#include "model.h"

void startGame(const std::string& name);
void setUpScreen();

// Turns the erfolg and misserfolg words of a rule table into record indexes.
void resolveJumpTargets(std::vector<RuleRecord>& records, int32_t n);
