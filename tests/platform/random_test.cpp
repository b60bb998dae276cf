/*
 * Checks the seeded random generator against words computed elsewhere. The seed is a double
 * truncated toward zero, and negative seeds wrap modulo 2^32. randomWord returns 32-bit words, and
 * randomDraw turns one word into a value in [0, 1).
 */
#include <gtest/gtest.h>

#include "random.h"

using namespace plat;

// Draws computed apart from this code by tests/platform/mt_reference.py.
TEST(RandomTest, FirstDrawsMatchTheReference) {
    struct Case {
        double seed;
        uint32_t words[3];
        uint32_t word625; // the first word after the second twist
    } cases[] = {
        {0, {1417766733u, 1413209507u, 2286996103u}, 1968666426u},
        {1, {2036278952u, 2285994594u, 2752314166u}, 458269587u},
        {5489, {3014755011u, 2687524121u, 826155162u}, 2994684u},
        {4294967295.0, {1556751702u, 2678866200u, 3847579304u}, 70886692u},
        {-1, {1556751702u, 2678866200u, 3847579304u}, 70886692u},
        {2.7, {3724935538u, 132704716u, 3477607318u}, 277769828u},
        {4294967296.0 + 7, {2265049693u, 2480477502u, 2465535210u}, 2506609928u},
    };
    for (const auto& c : cases) {
        seedRandom(c.seed);
        for (uint32_t word : c.words) EXPECT_EQ(randomWord(), word) << c.seed;
        // Words 4 to 624 are drawn and discarded, so the next call crosses into the second block
        // of 624 words.
        for (int i = 3; i < 624; ++i) randomWord();
        EXPECT_EQ(randomWord(), c.word625) << c.seed;
    }
}

TEST(RandomTest, ADrawIsTheWordOverTwoToThe32) {
    seedRandom(0);
    EXPECT_DOUBLE_EQ(randomDraw(), 0.3300995409954339);
    seedRandom(4294967294.0);
    double a = randomDraw();
    seedRandom(-2.9); // truncated toward zero: -2, which is 2^32 - 2
    EXPECT_DOUBLE_EQ(randomDraw(), a);
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
    seedRandom(1700000000.25);
    double first[5];
    for (double& d : first) d = randomDraw();
    // Both seeds truncate to the same integer, so the fractional part must not change the
    // sequence.
    seedRandom(1700000000.75);
    for (double d : first) {
        double again = randomDraw();
        EXPECT_EQ(again, d);
        EXPECT_GE(again, 0.0);
        EXPECT_LT(again, 1.0);
    }
}
