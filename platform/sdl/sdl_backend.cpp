// The SDL2 backend: one fixed-size window that shows the visible page, and the
// keyboard and mouse events that feed the shared input state.
#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend.h"
#include "fresh_memory.h"
#include "sdl_library.h"
#include "sdl_start.h"
#include "termination.h"

namespace plat::backend {
namespace {

struct Window {
    bool videoStarted = false;
    bool videoFailed = false; // tried once: SDL's reason has been given
    bool withoutInputMethods = false;
    bool framePresented = false; // the window has shown a frame since it opened
    SDL_Window* window = nullptr;
    SDL_Surface* shownSurface = nullptr; // the window surface that holds the last frame
    int connection = -1;                 // the X server's socket, watched while waiting; -1 elsewhere
    int width = 0;
    int height = 0;
    std::string title;
};

Window sdl;

// When SDL last read the window system, and when it last brought any event.
struct EventPump {
    double lastPump = -1.0;
    double lastEvent = 0.0;
};

EventPump pump;

std::vector<void (*)()> waitingForFirstFrame;

double now() {
    return monotonicSeconds();
}

// A variable of the environment that holds only for the life of this object, so
// that nothing the program starts later inherits it.
class TemporaryVariable {
  public:
    TemporaryVariable(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        setenv(name, value, 1);
    }
    ~TemporaryVariable() {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }
    TemporaryVariable(const TemporaryVariable&) = delete;
    TemporaryVariable& operator=(const TemporaryVariable&) = delete;

  private:
    const char* name;
    std::optional<std::string> previous;
};

int initVideo() {
    if (!sdl.withoutInputMethods) return SDL_InitSubSystem(SDL_INIT_VIDEO);
    // Input methods compose text from several keys. For them SDL makes X load the
    // user's locale and read its compose table (thousands of lines), and asks the
    // desktop bus for IBus or Fcitx: half of its start, holding up the first
    // window. With the C locale and an empty compose table X reads next to
    // nothing, and without the bus SDL looks for neither input method (nor for
    // the screen saver, which it leaves alone anyway); single keys still arrive as
    // text, umlauts too. Nothing else runs yet that could read the environment.
    TemporaryVariable locale("LC_ALL", "C");
    TemporaryVariable compose("XCOMPOSEFILE", "/dev/null");
    TemporaryVariable bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null");
    return SDL_InitSubSystem(SDL_INIT_VIDEO);
}

bool startVideo() {
    if (sdl.videoStarted) return true;
    if (sdl.videoFailed) return false;
    if (!loadSdl()) return false;
    sdl::prepareSdlStart();
    // Without a display SDL would fall back to its invisible drivers, and the
    // program would run on unseen. SDL_VIDEODRIVER still chooses any driver.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland,KMSDRM");
    // A held button must not make SDL report positions outside the window.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    // The window system's own shared-memory frame beats a GL texture wherever GL is
    // rendered in software (virtual machines, remote and virtual displays), by ten times.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A patience leaves the screen saver to the desktop: nothing moves while the player is away.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (initVideo() != 0) {
        SDL_Log("cannot start the video subsystem: %s", SDL_GetError());
        sdl.videoFailed = true;
        return false;
    }
    sdl.videoStarted = true;
    sdl::quitSdlAtExit();
    sdl::watchDisplayConnection();
    return true;
}

// The German letters the programs know, from their Unicode code point to code page 437.
int cp437Letter(uint32_t codePoint) {
    switch (codePoint) {
    case 0xE4:
        return 0x84; // ä
    case 0xF6:
        return 0x94; // ö
    case 0xFC:
        return 0x81; // ü
    case 0xC4:
        return 0x8E; // Ä
    case 0xD6:
        return 0x99; // Ö
    case 0xDC:
        return 0x9A; // Ü
    case 0xDF:
        return 0xE1; // ß
    default:
        return -1;
    }
}

// Each character of the text becomes one key; characters outside ASCII and the
// German letters have no byte in the programs' character set and are dropped.
void pushText(const char* text) {
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    while (*at) {
        uint32_t codePoint = *at;
        int length = 1;
        if (codePoint >= 0xF0)
            length = 4;
        else if (codePoint >= 0xE0)
            length = 3;
        else if (codePoint >= 0xC0)
            length = 2;
        if (length > 1) {
            codePoint &= 0x3F >> (length - 1);
            for (int i = 1; i < length; ++i) {
                if ((at[i] & 0xC0) != 0x80) { // broken sequence: skip its lead byte
                    length = 1;
                    codePoint = 0x80;
                    break;
                }
                codePoint = codePoint << 6 | (at[i] & 0x3F);
            }
        }
        at += length;
        if (codePoint >= 0x20 && codePoint < 0x7F)
            input_state::pushKey(std::string(1, char(codePoint)));
        else if (int letter = cp437Letter(codePoint); letter >= 0)
            input_state::pushKey(std::string(1, char(letter)));
    }
}

std::string extended(char scanCode) {
    return std::string("\xff") + scanCode;
}

// Keys that give no text: control characters and the 255-prefixed keys.
std::string keyCode(SDL_Keycode key) {
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return "\r";
    case SDLK_ESCAPE:
        return "\x1b";
    case SDLK_BACKSPACE:
        return "\b";
    case SDLK_TAB:
        return "\t";
    case SDLK_UP:
        return extended('H');
    case SDLK_DOWN:
        return extended('P');
    case SDLK_LEFT:
        return extended('K');
    case SDLK_RIGHT:
        return extended('M');
    case SDLK_HOME:
        return extended('G');
    case SDLK_END:
        return extended('O');
    case SDLK_PAGEUP:
        return extended('I');
    case SDLK_PAGEDOWN:
        return extended('Q');
    case SDLK_INSERT:
        return extended('R');
    case SDLK_DELETE:
        return extended('S');
    default:
        break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F10) return extended(char(';' + (key - SDLK_F1)));
    return "";
}

int buttonBit(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 4;
    default:
        return 0;
    }
}

// The pointer as SDL knows it after the events: inside the window and with mouse focus, or nowhere.
void updatePointer() {
    int x = -1, y = -1;
    bool focused = sdl.window && SDL_GetMouseFocus() == sdl.window;
    if (focused) SDL_GetMouseState(&x, &y);
    if (!focused || x < 0 || y < 0 || x >= sdl.width || y >= sdl.height) x = y = -1;
    input_state::setFocus(focused);
    input_state::setPointer(x, y);
}

void handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        screen_state::exposed();
        break;
    default:
        break;
    }
}

void handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        input_state::pushKey(extended('k'));
        break;
    case SDL_TEXTINPUT:
        pushText(event.text.text);
        break;
    case SDL_KEYDOWN:
        input_state::pushKey(keyCode(event.key.keysym.sym));
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (int bit = buttonBit(event.button.button)) input_state::pressButton(bit);
        break;
    case SDL_MOUSEBUTTONUP:
        if (int bit = buttonBit(event.button.button)) input_state::releaseButton(bit);
        break;
    case SDL_MOUSEWHEEL: {
        int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        input_state::addWheel(steps);
        break;
    }
    case SDL_WINDOWEVENT:
        handleWindowEvent(event.window);
        break;
    case SDL_SYSWMEVENT:
        sdl::noteSystemEvent(event.syswm.msg);
        break;
    default:
        break;
    }
}

// The socket of the window's X connection, found through the Xlib that SDL has
// loaded (the program links no X library of its own); -1 for other drivers.
int xConnection(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib) return -1;
    auto connectionNumber = reinterpret_cast<int (*)(Display*)>(dlsym(xlib, "XConnectionNumber"));
    int fd = connectionNumber ? connectionNumber(info.info.x11.display) : -1;
    dlclose(xlib); // only drops the reference taken here: SDL holds the library
    return fd;
}

} // namespace

bool openWindow(int width, int height) {
    if (!startVideo()) return false;
    closeWindow();
    sdl.window = SDL_CreateWindow(sdl.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_SHOWN);
    if (!sdl.window) {
        SDL_Log("cannot open a window of %d x %d: %s", width, height, SDL_GetError());
        return false;
    }
    sdl.width = width;
    sdl.height = height;
    sdl::watchWindow(sdl.window);
    sdl.connection = xConnection(sdl.window);
    SDL_StartTextInput();
    input_state::setPointer(-1, -1);
    sdl.framePresented = false;
    sdl.shownSurface = nullptr;
    return true;
}

void afterFirstFrame(void (*work)()) {
    if (sdl.framePresented)
        work();
    else
        waitingForFirstFrame.push_back(work);
}

void closeWindow() {
    if (!sdl.window || sdl::displayLost()) return;
    sdl::watchWindow(nullptr); // its destruction is the program's own
    SDL_DestroyWindow(sdl.window);
    sdl.window = nullptr;
    sdl.connection = -1;
    sdl.shownSurface = nullptr;
    sdl.width = sdl.height = 0;
    input_state::setPointer(-1, -1);
}

// SDL2 and the fifty libraries it brings are loaded here, on the calling thread.
// A thread of their own would seem to hide the load behind the reading of the
// description and the cards, but it made the first frame later: waking a second
// processor for it took milliseconds before the load even began, and the load's
// hundreds of mappings and page faults ran slower while the other thread touched
// fresh memory too (every change of the page tables must reach both processors).
void prepareWindowSystem() {
    loadSdl();
}

void desktopSize(int& width, int& height) {
    width = height = 0;
    if (!startVideo()) return;
    int display = sdl.window ? SDL_GetWindowDisplayIndex(sdl.window) : 0;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) return;
    width = mode.w;
    height = mode.h;
}

void setTitle(const std::string& utf8Title) {
    sdl.title = utf8Title;
    if (sdl.window) SDL_SetWindowTitle(sdl.window, sdl.title.c_str());
}

void present(const uint32_t* pixels, int width, int height, Changed changed) {
    if (!sdl.window || !pixels || sdl::displayLost()) return;
    SDL_Surface* surface = SDL_GetWindowSurface(sdl.window);
    if (!surface) return;
    // A surface that SDL made anew holds no frame yet, and its memory is written
    // here for the first time.
    if (surface != sdl.shownSurface) {
        changed = {0, 0, width, height};
        mapForWriting(surface->pixels, size_t(surface->pitch) * size_t(surface->h));
    }
    int x0 = std::min(changed.x0, surface->w), x1 = std::min({changed.x1, width, surface->w});
    int y0 = std::min(changed.y0, surface->h), y1 = std::min({changed.y1, height, surface->h});
    if (x0 < x1 && y0 < y1) {
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        SDL_ConvertPixels(x1 - x0, y1 - y0, SDL_PIXELFORMAT_RGB888, pixels + size_t(y0) * width + x0,
                          width * 4, surface->format->format,
                          static_cast<uint8_t*>(surface->pixels) + size_t(y0) * surface->pitch +
                              size_t(x0) * surface->format->BytesPerPixel,
                          surface->pitch);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
        SDL_UpdateWindowSurfaceRects(sdl.window, &rect, 1);
    }
    sdl.shownSurface = surface;
    if (!sdl.framePresented) {
        sdl.framePresented = true;
        for (auto work : std::exchange(waitingForFirstFrame, {})) work();
    }
}

// Reading the window system costs a system call or two even when nothing came, and
// the programs poll several times per round: once a millisecond is enough to see
// input at once.
constexpr double pumpPeriod = 0.001;

void takeQueuedEvents() {
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        pump.lastEvent = now();
        handle(event);
    }
    updatePointer();
}

void pollEvents() {
    sdl::endIfWindowDestroyed();
    if (!sdl.videoStarted || sdl::displayLost()) return;
    if (now() - pump.lastPump >= pumpPeriod) {
        SDL_PumpEvents();
        pump.lastPump = now();
    }
    takeQueuedEvents();
    sdl::endIfWindowDestroyed();
}

// Takes what the window system has sent; true when it brought events.
bool pumpBroughtEvents() {
    SDL_PumpEvents();
    pump.lastPump = now();
    SDL_Event event;
    bool arrived = SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
    takeQueuedEvents();
    return arrived;
}

// Sleeps on the X connection and on the termination wake until either has
// something or ms have passed: a wait costs no wake-up at all while nothing
// comes, and a signal ends it at once. Traffic that brings no event (replies,
// events SDL drops) only continues the wait.
void waitOnConnection(int ms) {
    double end = now() + ms / 1000.0;
    while (!pumpBroughtEvents() && !sdl::displayLost()) {
        int left = int((end - now()) * 1000.0 + 0.999);
        if (left <= 0) return;
        pollfd watched[2] = {{sdl.connection, POLLIN, 0}, {terminationWakeDescriptor(), POLLIN, 0}};
        int ready = poll(watched, watched[1].fd >= 0 ? 2 : 1, left);
        if (ready < 0 && errno != EINTR) return;
        if (watched[1].revents != 0) {
            drainTerminationWake();
            return;
        }
    }
}

// Other video drivers give no socket to watch: SDL waits, in slices short enough
// that a signal to end is acted on soon.
constexpr int longestDriverWaitMs = 200;
void waitThroughSdl(int ms) {
    SDL_Event event;
    bool arrived = SDL_WaitEventTimeout(&event, std::min(ms, longestDriverWaitMs)) == 1;
    pump.lastPump = now(); // the wait has read the window system
    if (arrived) {
        pump.lastEvent = now();
        handle(event);
    }
    takeQueuedEvents();
}

// Without a window only the termination wake can end the pause early.
void waitWithoutWindow(int ms) {
    pollfd wake{terminationWakeDescriptor(), POLLIN, 0};
    if (wake.fd < 0) {
        poll(nullptr, 0, ms);
        return;
    }
    if (poll(&wake, 1, ms) > 0) drainTerminationWake();
}

void sleepMs(int ms) {
    if (ms <= 0) return;
    if (!sdl.window || sdl::displayLost())
        waitWithoutWindow(ms);
    else if (sdl.connection >= 0)
        waitOnConnection(ms);
    else
        waitThroughSdl(ms);
}

void waitForInput(int ms) {
    sleepMs(ms);
}

double secondsSinceInput() {
    return now() - pump.lastEvent;
}

double clockSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void setMouseVisible(bool visible) {
    if (startVideo()) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void leaveOutInputMethods() {
    sdl.withoutInputMethods = true;
}

void setMousePosition(int x, int y) {
    if (!sdl.window) return;
    SDL_WarpMouseInWindow(sdl.window, x, y);
    if (x >= 0 && y >= 0 && x < sdl.width && y < sdl.height) input_state::setPointer(x, y);
}

} // namespace plat::backend
