// Whether the cards of a pile form a legal run under its sequence rules, and
// the value and suit a joker takes at its place.
#pragma once
#include <cstdint>

#include "model.h"

// -1 when the cards form a valid run, 0 when not. May change jokers in the
// pile it is given: callers pass a temporary copy.
int32_t isValidSequence(Pile& pile);
// Gives the joker at a 0-based slot the value and suit the pile's rules expect.
void fixJoker(Pile& pile, int32_t slot);
