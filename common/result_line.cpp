#include "result_line.h"

#include "text_number.h"

std::string resultLine(int32_t outcome, int32_t points) {
    // The points share the line with the outcome; more than 16 bits would carry into it.
    if (points < 0) points = 0;
    if (points > 0xFFFF) points = 0xFFFF;
    int32_t value =
        static_cast<int32_t>(static_cast<uint32_t>(outcome) * 65536u + static_cast<uint32_t>(points));
    return printedNumber(value) + "\r\n";
}

int32_t resultLineValue(const std::string& line) {
    return roundToInt(realNumber(line.substr(0, line.find(','))));
}

GameResult gameResult(int32_t value) {
    return {value >> 16, value & 0xFFFF, (value & 0xFF0000) != 0};
}
