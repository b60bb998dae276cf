/*
 * Hit tests and the release wait shared by the screens; waitForRelease polls once per input round
 * until no button is held.
 */
#include "pointer.h"

#include "clock.h"

bool hits(const ScreenButton& button, const plat::MouseState& mouse) {
    return hitScreenButton(button, mouse.x, mouse.y) != 0;
}

plat::MouseState waitForRelease() {
    plat::MouseState mouse = plat::getMouse();
    while (mouse.buttons > 0) {
        plat::inputRoundPause(1);
        mouse = plat::getMouse();
    }
    return mouse;
}
