/*
 * Parses numbers from text by hand. num handles blanks, radix prefixes and signs with 32-bit
 * wrapping. realNumber cuts out the longest numeric prefix before handing it to strtod. roundToInt
 * narrows reals with clamping, and the two writers differ only in the blank before non-negative
 * values.
 */
#include "text_number.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // 99 exceeds every base, so any other character stops readDigits.
    return 99;
}

// Digits of the given base from position i on, accumulated modulo 2^32.
uint32_t readDigits(const std::string& text, size_t i, uint32_t base) {
    uint32_t result = 0;
    for (; i < text.size(); ++i) {
        int d = digitValue(text[i]);
        // A digit too large for the base ends the number, so "&o19" reads as 1.
        if (d >= static_cast<int>(base)) break;
        result = result * base + static_cast<uint32_t>(d);
    }
    return result;
}

} // namespace

int32_t num(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i + 1 < text.size() && text[i] == '&') {
        char prefix = text[i + 1];
        uint32_t base = 0;
        if (prefix == 'h' || prefix == 'H') base = 16;
        if (prefix == 'o' || prefix == 'O') base = 8;
        if (prefix == 'b' || prefix == 'B') base = 2;
        if (base != 0) return static_cast<int32_t>(readDigits(text, i + 2, base));
        // An "&" followed by any other letter reads as 0, with no fallback to decimal.
        return 0;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t magnitude = readDigits(text, i, 10);
    // Negation is done in unsigned arithmetic, so "-2147483648" gives the int32 minimum without
    // signed overflow.
    return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

double realNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    // A radix prefix goes through num, so "&hFF" gives 255.0.
    if (i < text.size() && text[i] == '&') return num(text);
    size_t start = i;
    auto digits = [&] {
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    };
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        digits();
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t mantissaEnd = i++;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        size_t exponentStart = i;
        digits();
        if (i == exponentStart) i = mantissaEnd; // an "e" without digits ends the number
    }
    // Passing only the scanned prefix keeps strtod from reading forms this format lacks, such as
    // "inf" or "0x1p3", which reads as 0.
    std::string number = text.substr(start, i - start);
    char* end = nullptr;
    double value = std::strtod(number.c_str(), &end);
    // An empty or sign-only prefix leaves end at the start, which gives 0.
    return end == number.c_str() ? 0.0 : value;
}

int32_t roundToInt(double value) {
    if (std::isnan(value)) return 0;
    double rounded = std::nearbyint(value); // default rounding: halves to even
    // The rounded double is compared before the cast so that the conversion stays defined; 3e9
    // gives 2147483647.
    if (rounded <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (rounded >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(rounded);
}

std::string numberText(int64_t value) {
    return std::to_string(value);
}

std::string printedNumber(int64_t value) {
    // A negative value gets no blank, so 5 prints " 5" and -5 prints "-5".
    return (value >= 0 ? " " : "") + std::to_string(value);
}
