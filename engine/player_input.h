// Auto-play, mouse presses and drag and drop.
#pragma once
#include <cstdint>
#include <string>

void autoPlay();
void handlePress(int32_t buttons, int32_t x, int32_t y, const std::string& key);
