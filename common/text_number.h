// Numbers in text, as both programs read and write them: a word read as an
// integer or a real, reals rounded into integers, and numbers written the two
// ways the files and messages use.
#pragma once
#include <cstdint>
#include <string>

// The text read as an integer: leading blanks skipped; "&h", "&o" or "&b" (either
// case) introduce hexadecimal, octal or binary digits; otherwise an optional sign
// and decimal digits up to the first other character. No digits, "" included,
// reads as 0. Digits beyond 32 bits wrap modulo 2^32 (as two's complement).
int32_t num(const std::string& text);

// The text read as a real number: like num, but decimal digits may go on with a
// point, further digits and an exponent ("0.5", "-1.25", "2e3").
double realNumber(const std::string& text);

// A real stored into an integer: nearest integer, halves to the even one; values
// beyond the int32 range are held at its ends.
int32_t roundToInt(double value);

// Decimal without a leading blank: names, captions, messages, record strings.
std::string numberText(int64_t value);

// A number printed on its own into a text file or onto standard output: a
// non-negative value gets a leading blank.
std::string printedNumber(int64_t value);
