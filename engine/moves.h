// Move legality and execution: one move tested and performed, locks, pick-up
// and the auto rule.
#pragma once
#include <cstdint>

#include "model.h"

int32_t tryMove(CardPosition& source, CardPosition& target, int32_t doit, int32_t order, int32_t withRules,
                int32_t noSound, int32_t maxCount);
void performMove(CardPosition& source, CardPosition& target, int32_t order, int32_t valueStop,
                 int32_t noSound, int32_t count);
int32_t checkLocks(int32_t pile, int32_t lockKind, int32_t otherPile);
int32_t canPickUp(const CardPosition& position);
int32_t fitsAutoRule(const CardPosition& position, int32_t pile);
