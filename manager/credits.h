// The credits page: who made the programs and where their sounds, card designs
// and font come from.
#pragma once
#include <array>
#include <string>

constexpr int creditLineCount = 8;

// The page's lines in UTF-8, from the top.
const std::array<std::string, creditLineCount>& creditLines();

// Shows the page until a key is pressed (the window's close button counts as one).
void showCredits();
