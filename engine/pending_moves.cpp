// Sequences and moves, not merged here yet; they refuse everything until they land.
#include "moves.h"
#include "sequence.h"

int32_t isValidSequence(Pile&) {
    return 0;
}
void fixJoker(Pile&, int32_t) {}
int32_t tryMove(CardPosition&, CardPosition&, int32_t, int32_t, int32_t, int32_t, int32_t) {
    return 0;
}
void performMove(CardPosition&, CardPosition&, int32_t, int32_t, int32_t, int32_t) {}
int32_t checkLocks(int32_t, int32_t, int32_t) {
    return -1;
}
int32_t canPickUp(const CardPosition&) {
    return 0;
}
int32_t fitsAutoRule(const CardPosition&, int32_t) {
    return 0;
}
