#include "sdl_start.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sdl_library.h"
#include "termination.h"

namespace plat::sdl {
namespace {

bool lost = false;
bool windowDestroyed = false;
Window watchedWindow = 0;

// Xlib ends the program when this returns, so it never does.
int onLostConnection(Display*) {
    lost = true;
    endOnLostDisplay();
}

// Xlib's own handler ends the program at any error. Errors about the window that
// another client destroyed come with every later request for it; each ends
// nothing here, and the program ends at its next poll, where its state is whole.
int onProtocolError(Display*, XErrorEvent* error) {
    bool aboutTheWindow = watchedWindow != 0 && error->resourceid == watchedWindow &&
                          (error->error_code == BadWindow || error->error_code == BadDrawable);
    if (aboutTheWindow) {
        windowDestroyed = true;
        lost = true;
    } else {
        std::fprintf(stderr, "window system error %d on request %d.%d\n", error->error_code,
                     error->request_code, error->minor_code);
    }
    return 0;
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
    auto setIoHandler = reinterpret_cast<decltype(&XSetIOErrorHandler)>(dlsym(xlib, "XSetIOErrorHandler"));
    if (setIoHandler) setIoHandler(onLostConnection);
    auto setHandler = reinterpret_cast<decltype(&XSetErrorHandler)>(dlsym(xlib, "XSetErrorHandler"));
    if (setHandler) setHandler(onProtocolError);
}

void watchWindow(SDL_Window* window) {
    watchedWindow = 0;
    if (!window) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    watchedWindow = info.info.x11.window;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); // SDL itself passes over the window's destruction
}

void noteSystemEvent(const SDL_SysWMmsg* message) {
    if (!message || message->subsystem != SDL_SYSWM_X11 || watchedWindow == 0) return;
    const XEvent& event = message->msg.x11.event;
    if (event.type == DestroyNotify && event.xdestroywindow.window == watchedWindow) {
        windowDestroyed = true;
        lost = true;
    }
}

void endIfWindowDestroyed() {
    if (!windowDestroyed) return;
    windowDestroyed = false; // the ending polls too: once is enough
    endOnLostDisplay();
}

bool displayLost() {
    return lost;
}

void quitSdlAtExit() {
    static bool registered = std::atexit(quitUnlessLost) == 0;
    (void)registered;
}

} // namespace plat::sdl
