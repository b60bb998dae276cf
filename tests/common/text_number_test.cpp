/*
 * Checks the conversions between text and numbers: num reads a leading integer and realNumber a
 * leading real number, both also accepting &h, &o and &b prefixes for hexadecimal, octal and
 * binary digits. roundToInt rounds halves to the even neighbour and clamps to the 32-bit range,
 * numberText writes an integer plainly and printedNumber puts a blank before a number without a
 * minus sign.
 */
#include <gtest/gtest.h>

#include "text_number.h"

namespace {

TEST(TextNumberTest, ReadsTextAsInteger) {
    // Leading blanks are skipped, a sign must touch its digits, reading stops at the first
    // character that cannot continue the number, and results wrap to 32 bits: 4294967297 is 2^32 +
    // 1, giving 1, and &hFFFFFFFF gives -1.
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"", 0},           {"abc", 0},
        {"42", 42},        {"  42", 42},
        {"-3", -3},        {"+7", 7},
        {"12ab", 12},      {"3.7", 3},
        {"- 3", 0},        {"&h008000", 0x8000},
        {"&HFF", 255},     {"&o17", 15},
        {"&b101", 5},      {"&B11", 3},
        {"  &hff", 255},   {"&h", 0},
        {"&x12", 0},       {"&hFFFFFFFF", -1},
        {"4294967297", 1}, {" 0", 0},
        {"-1", -1},        {"&hFFDD55", 0xFFDD55},
    };
    for (const auto& c : cases) EXPECT_EQ(num(c.text), c.value) << '"' << c.text << '"';
}

TEST(TextNumberTest, ReadsTextAsRealNumber) {
    // An exponent without digits is ignored (1e gives 1), and 0x is no prefix, so 0x10 reads only
    // its 0.
    const struct {
        const char* text;
        double value;
    } cases[] = {{"0.5", 0.5},
                 {"  -1.25", -1.25},
                 {"+2", 2},
                 {"2e3", 2000},
                 {"1e", 1},
                 {".5", 0.5},
                 {"3 Punkte", 3},
                 {"x", 0},
                 {"", 0},
                 {"-", 0},
                 {"&h10", 16},
                 {"0x10", 0},
                 {"  160812", 160812},
                 {"12abc", 12},
                 {"-7", -7},
                 {"2.5", 2.5},
                 {"&hFF", 255},
                 {"&HffFFffFF", -1},
                 {"&o17", 15},
                 {"&b101", 5},
                 {"abc", 0},
                 {"1e3", 1000},
                 {"12e", 12},
                 // Digits of another base are a 32-bit word however many there are.
                 {"&h1FFFFFFFFFFFFFFFF", -1},
                 {"&h10000000000000005", 5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(realNumber(c.text), c.value) << c.text;
}

TEST(TextNumberTest, RoundsHalvesToEven) {
    const struct {
        double value;
        int32_t rounded;
    } cases[] = {{0.5, 0},   {1.5, 2}, {2.5, 2}, {-0.5, 0},  {-1.5, -2},        {3.5, 4},
                 {-2.5, -2}, {2.4, 2}, {2.6, 3}, {-2.6, -3}, {1e12, INT32_MAX}, {-1e12, INT32_MIN}};
    for (const auto& c : cases) EXPECT_EQ(roundToInt(c.value), c.rounded) << c.value;
}

TEST(TextNumberTest, WritesNumbers) {
    EXPECT_EQ(numberText(5), "5");
    EXPECT_EQ(numberText(-5), "-5");
    // The leading blank takes the place a minus sign would have, so 5 and -5 print with the same
    // width.
    EXPECT_EQ(printedNumber(5), " 5");
    EXPECT_EQ(printedNumber(0), " 0");
    EXPECT_EQ(printedNumber(-5), "-5");
}

} // namespace
