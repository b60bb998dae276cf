#include "sdl_start.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

#include "termination.h"

namespace plat::sdl {
namespace {

bool lost = false;

// Xlib ends the program when this returns, so it never does.
int onLostConnection(Display*) {
    lost = true;
    endOnLostDisplay();
}

void quitUnlessLost() {
    if (!lost) SDL_Quit();
}

} // namespace

void prepareSdlStart() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

void watchDisplayConnection() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(onLostConnection);
}

bool displayLost() {
    return lost;
}

void quitSdlAtExit() {
    static bool registered = std::atexit(quitUnlessLost) == 0;
    (void)registered;
}

} // namespace plat::sdl
