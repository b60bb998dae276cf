// Operations whose modules have not been written yet. Each does nothing until
// its module lands; the module then removes its entries here.
#include "player_input.h"
#include "rules.h"
#include "table.h"

void clickMove(CardPosition&, CardPosition&, int32_t) {}
void redeal(CardPosition&) {}
void updatePileStatus(const CardPosition&, const CardPosition&, int32_t) {}
void takeUndoSnapshot() {}
void refreshTable() {}
CardPosition hitTestTable(int32_t, int32_t) {
    return {};
}

int32_t runRules(int32_t, CardPosition&, CardPosition&, int32_t) {
    return 0;
}
std::string expandReferences(const std::string& text, int32_t, int32_t) {
    return text;
}
int32_t compareByRelation(int32_t, int32_t, int32_t) {
    return 0;
}

void autoPlay() {}
void handlePress(int32_t, int32_t, int32_t, const std::string&) {}
