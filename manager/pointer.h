// The manager's screens read the pointer the same way: a button is hit at the
// pointer's place, and a press counts once the button is let go.
#pragma once
#include "input.h"
#include "screen_button.h"

bool hits(const ScreenButton& button, const plat::MouseState& mouse);
// Waits until no button is held; the pointer as it was then.
plat::MouseState waitForRelease();
