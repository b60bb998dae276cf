// Move legality and execution: one move tested and performed, locks, pick-up
// and the auto rule.
#pragma once
#include <cstdint>

#include "model.h"

int32_t tryMove(CardPosition& source, CardPosition& target, int32_t doit, int32_t order, int32_t withRules,
                int32_t noSound, int32_t maxCount);
// The player's move of the run from source onto target, laying rules first:
// checkMove only asks, makeMove also moves. Both give tryMove's result.
int32_t checkMove(CardPosition& source, CardPosition& target);
int32_t makeMove(CardPosition& source, CardPosition& target);
// Whether at most maxCount cards (0: the whole run) could go from source onto
// target by the piles' own rules, without asking the laying rules.
bool fitsWithoutRules(CardPosition& source, CardPosition& target, int32_t maxCount = 0);
void performMove(CardPosition& source, CardPosition& target, int32_t order, int32_t valueStop,
                 int32_t noSound, int32_t count);
int32_t checkLocks(int32_t pile, int32_t lockKind, int32_t otherPile);
int32_t canPickUp(const CardPosition& position);
int32_t fitsAutoRule(const CardPosition& position, int32_t pile);
