// Auto-play and presses, not written yet; they do nothing until they land.
#include "player_input.h"

void autoPlay() {}
void handlePress(int32_t, int32_t, int32_t, const std::string&) {}
