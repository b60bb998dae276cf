// The 32-bit Mersenne twister with the seeding both programs rely on:
// state[0] = seed, state[i] = state[i-1] * 1664525 + 1013904223 (mod 2^32).
#pragma once
#include <cstdint>

namespace plat {

// The seed is truncated toward zero and taken modulo 2^32.
void seedRandom(double seed);
uint32_t randomWord();
double randomDraw(); // randomWord() / 2^32, in [0, 1)

} // namespace plat
