/*
 * Checks two direction helpers against tables. parseDirection turns the words oben, unten, links
 * and rechts into the bits 1, 2, 4 and 8, and offsetByDirection moves a point by the step of each
 * bit that is set.
 */
#include "direction.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* text;
    int32_t bits;
};

// Words are matched case-sensitively, wherever they stand and whether joined or apart: "Oben"
// gives 0, "obenlinks" gives 1 + 4 = 5, and "nach unten hin" gives 2.
const ParseCase parseCases[] = {
    {"", 0},
    {"oben", 1},
    {"unten", 2},
    {"links", 4},
    {"rechts", 8},
    {"obenlinks", 5},
    {"unten rechts", 10},
    {"Oben", 0},
    {"RECHTS", 0},
    {"nach unten hin", 2},
    {"oben unten links rechts", 15},
};

TEST(ParseDirection, TableOfCases) {
    for (const ParseCase& c : parseCases) EXPECT_EQ(parseDirection(c.text), c.bits) << c.text;
}

struct OffsetCase {
    int32_t direction;
    int32_t x;
    int32_t y;
};

// From (10, 20) with the steps up -1, down +2, left -3, right +4.
const OffsetCase offsetCases[] = {
    {0, 10, 20}, {1, 10, 19}, {2, 10, 22},  {3, 10, 19}, {4, 7, 20},   {8, 14, 20},
    {12, 7, 20}, {5, 7, 19},  {10, 14, 22}, {15, 7, 19}, {16, 10, 20},
};

// Opposite bits do not add up. With up and down (3) only up moves y, to 19, and with left and
// right (12) only left moves x, to 7. Bit 16 moves nothing.
TEST(OffsetByDirection, TableOfCases) {
    for (const OffsetCase& c : offsetCases) {
        int32_t x = 10;
        int32_t y = 20;
        offsetByDirection(c.direction, x, y, -1, 2, -3, 4);
        EXPECT_EQ(x, c.x) << "direction " << c.direction;
        EXPECT_EQ(y, c.y) << "direction " << c.direction;
    }
}

} // namespace
