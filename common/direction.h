// The direction words of a description: "oben", "unten", "links", "rechts".
#pragma once
#include <cstdint>
#include <string>

enum DirectionBit : int32_t { directionUp = 1, directionDown = 2, directionLeft = 4, directionRight = 8 };

// The sum of the bits whose words occur anywhere in text (case-sensitive).
int32_t parseDirection(const std::string& text);
// One step along direction; up wins over down and left over right. The steps
// carry their signs: (-s, +s, -s, +s) for a step of s.
void offsetByDirection(int32_t direction, int32_t& x, int32_t& y, int32_t up, int32_t down, int32_t left,
                       int32_t right);
