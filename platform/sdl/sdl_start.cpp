#include "sdl_start.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

#include "sdl_library.h"
#include "termination.h"

namespace plat::sdl {
namespace {

bool lost = false;

// Xlib ends the program when this returns, so it never does.
int onLostConnection(void*) {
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

// SDL's X11 driver has loaded Xlib already; the handler is set through the
// library that is there, so the program links no X library of its own.
void watchDisplayConnection() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib) return;
    using Handler = int (*)(void*);
    auto setHandler = reinterpret_cast<Handler (*)(Handler)>(dlsym(xlib, "XSetIOErrorHandler"));
    if (setHandler) setHandler(onLostConnection);
}

bool displayLost() {
    return lost;
}

void quitSdlAtExit() {
    static bool registered = std::atexit(quitUnlessLost) == 0;
    (void)registered;
}

} // namespace plat::sdl
