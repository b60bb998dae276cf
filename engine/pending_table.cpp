// Table operations not written yet; each does nothing until its module lands.
#include "table.h"

void clickMove(CardPosition&, CardPosition&, int32_t) {}
void redeal(CardPosition&) {}
void updatePileStatus(const CardPosition&, const CardPosition&, int32_t) {}
void takeUndoSnapshot() {}
void refreshTable() {}
CardPosition hitTestTable(int32_t, int32_t) {
    return {};
}
