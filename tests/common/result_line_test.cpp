// The engine's answer to the manager, written by one side and read by the other.
#include "result_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The value is outcome × 65536 + points, with a space in front of a non-negative value and \r\n
// after it, so 1 and 52 give 65588. Points are clamped to 0..65535: -5 becomes 0, and 2000000 with
// outcome 3 gives 196608 + 65535 = 262143.
TEST(ResultLineTest, OutcomesAndPointsByteForByte) {
    struct Case {
        int32_t outcome;
        int32_t points;
        const char* line;
    };
    const Case cases[] = {
        {1, 52, " 65588\r\n"},       {2, 0, " 131072\r\n"},     {3, 0, " 196608\r\n"},
        {4, 7, " 262151\r\n"},       {5, 100, " 327780\r\n"},   {6, 0, " 393216\r\n"},
        {2, -5, " 131072\r\n"},      {1, 65535, " 131071\r\n"}, {1, 65536, " 131071\r\n"},
        {3, 2000000, " 262143\r\n"}, {0, 0, " 0\r\n"},          {-1, 5, "-65531\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resultLine(c.outcome, c.points), c.line) << c.outcome << " " << c.points;
}

// Every outcome from outcomeWon to outcomeDescriptionMissing, with points up to the largest that
// fit, survives writing and reading unchanged.
TEST(ResultLineTest, EveryOutcomeAndPointsComeBackAsWritten) {
    for (int32_t outcome = outcomeWon; outcome <= outcomeDescriptionMissing; ++outcome) {
        for (int32_t points : {0, 1, 52, 32768, 65535}) {
            const std::string line = resultLine(outcome, points);
            const GameResult result = gameResult(resultLineValue(line));
            EXPECT_TRUE(result.hasOutcome) << line;
            EXPECT_EQ(result.outcome, outcome) << line;
            EXPECT_EQ(result.points, points) << line;
        }
    }
}

// Leading spaces are skipped and digits are read up to the first non-digit. Text before the number
// gives 0, and "&h" starts a hexadecimal number: "&h10034" is 0x10034 = 65588.
TEST(ResultLineTest, TheNumberIsReadUpToACommaOrTheLineEnd) {
    const struct {
        const char* line;
        int32_t value;
    } cases[] = {
        {" 65588", 65588}, {"65588,12", 65588}, {"  131072 Punkte", 131072}, {"-65531", -65531}, {"", 0},
        {"Fehler", 0},     {",65588", 0},       {"&h10034", 0x10034},
    };
    for (const auto& c : cases) EXPECT_EQ(resultLineValue(c.line), c.value) << '"' << c.line << '"';
}

// The outcome is the value shifted down 16 bits with its sign kept, and the points are the low 16
// bits. Only the outcome's low byte decides hasOutcome: 0x1000000 gives 256 and false, 0x1010005
// gives 257 and true, and -65531 gives -1 with 5 points and true.
TEST(ResultLineTest, AValueWithoutOutcomeBitsIsNoResult) {
    const struct {
        int32_t value;
        int32_t outcome;
        int32_t points;
        bool hasOutcome;
    } cases[] = {
        {0, 0, 0, false},           {65535, 0, 65535, false}, {65536, 1, 0, true},
        {0x1000000, 256, 0, false}, // beyond the outcome byte: nothing the engine writes
        {0x1010005, 257, 5, true},  {-65531, -1, 5, true}, // the sign stays with the outcome
    };
    for (const auto& c : cases) {
        const GameResult result = gameResult(c.value);
        EXPECT_EQ(result.outcome, c.outcome) << c.value;
        EXPECT_EQ(result.points, c.points) << c.value;
        EXPECT_EQ(result.hasOutcome, c.hasOutcome) << c.value;
    }
}

} // namespace
