// The credits page: who made the programs and where their sounds, card designs
// and font come from.
#pragma once

// Shows the page until a key is pressed (the window's close button counts as one).
void showCredits();
