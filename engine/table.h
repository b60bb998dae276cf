// Table operations: click moves, redeal, stop state, undo, scoring, hit map.
#pragma once
#include <cstdint>

#include "model.h"

void clickMove(CardPosition& position, CardPosition& target, int32_t lockMask);
void redeal(CardPosition& position);
void updatePileStatus(const CardPosition& source, const CardPosition& target, int32_t valueStop);
void takeUndoSnapshot();
void refreshTable();
CardPosition hitTestTable(int32_t x, int32_t y);
