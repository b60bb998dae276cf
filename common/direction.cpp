/*
 * Turns direction words into bits and moves a point one step along them.
 */
#include "direction.h"

int32_t parseDirection(const std::string& text) {
    auto has = [&](const char* word) { return text.find(word) != std::string::npos; };
    // Words count as substrings: "oben links" gives 1 + 4 = 5.
    return (has("oben") ? directionUp : 0) + (has("unten") ? directionDown : 0) +
           (has("links") ? directionLeft : 0) + (has("rechts") ? directionRight : 0);
}

void offsetByDirection(int32_t direction, int32_t& x, int32_t& y, int32_t up, int32_t down, int32_t left,
                       int32_t right) {
    // The else-if keeps the step to one vertical and one horizontal move.
    if (direction & directionUp)
        y += up;
    else if (direction & directionDown)
        y += down;
    if (direction & directionLeft)
        x += left;
    else if (direction & directionRight)
        x += right;
}
