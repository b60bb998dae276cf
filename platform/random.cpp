// MT19937: the standard twist and tempering over a state seeded by a linear
// congruential recurrence (not the Knuth seeding of std::mt19937).
#include "random.h"

#include <cmath>

namespace plat {
namespace {

constexpr int stateSize = 624;
constexpr int shift = 397;

struct Twister {
    uint32_t state[stateSize];
    int next = stateSize;
};

Twister twister;

void seedState(uint32_t seed) {
    twister.state[0] = seed;
    for (int i = 1; i < stateSize; ++i) twister.state[i] = twister.state[i - 1] * 1664525u + 1013904223u;
    twister.next = stateSize;
}

void twist() {
    for (int i = 0; i < stateSize; ++i) {
        uint32_t y = (twister.state[i] & 0x80000000u) | (twister.state[(i + 1) % stateSize] & 0x7FFFFFFFu);
        uint32_t value = twister.state[(i + shift) % stateSize] ^ (y >> 1);
        if (y & 1) value ^= 0x9908B0DFu;
        twister.state[i] = value;
    }
    twister.next = 0;
}

struct DefaultSeed {
    DefaultSeed() { seedState(5489u); }
};
DefaultSeed defaultSeed;

} // namespace

void seedRandom(double seed) {
    double whole = std::trunc(seed);
    if (!std::isfinite(whole)) whole = 0;
    double residue = std::fmod(whole, 4294967296.0); // negative seeds wrap as in two's complement
    if (residue < 0) residue += 4294967296.0;
    seedState(uint32_t(residue));
}

uint32_t randomWord() {
    if (twister.next >= stateSize) twist();
    uint32_t y = twister.state[twister.next++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

double randomDraw() {
    return randomWord() / 4294967296.0;
}

} // namespace plat
