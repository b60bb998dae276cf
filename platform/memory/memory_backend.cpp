// The memory backend: pages that are never shown, input from a script on a
// virtual clock.
#include "memory_backend.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

#include "backend.h"
#include "files.h"
#include "screen.h"
#include "termination.h"

namespace plat::memory {
namespace {

constexpr double pollMs = 0.01;
constexpr double idleLimitMs = 60000.0;
constexpr int defaultDesktopWidth = 1280;
constexpr int defaultDesktopHeight = 1024;
constexpr double defaultClockStart = 1000000000.0;

enum class Kind { Key, Move, Down, Up, Wheel, Leave, Screenshot, Hold };

// a and b hold x and y for a move, the button bit for down and up, and the step count for a wheel
// event.
struct Event {
    double ms = 0;
    Kind kind = Kind::Key;
    std::string text; // the key, or the screenshot's path
    int a = 0;
    int b = 0;
};

// The whole backend state. next indexes the first event not yet applied, and events are kept
// sorted by stamp. frame holds the last presented page as frameWidth * frameHeight pixels.
struct Memory {
    int desktopWidth = defaultDesktopWidth;
    int desktopHeight = defaultDesktopHeight;
    double clockStart = defaultClockStart;
    double now = 0;
    std::vector<Event> events;
    size_t next = 0;
    double lastInput = 0; // the stamp of the last event taken
    std::string title;
    bool mouseVisible = true;
    int warpX = -1;
    int warpY = -1;
    int presents = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    std::vector<uint32_t> frame;
};

bool parseEvent(const std::string& line, Event& event) {
    std::istringstream in(line);
    std::string word;
    if (!(in >> event.ms >> word) || event.ms < 0) return false;
    if (word == "key") {
        // The key is the raw rest of the line after "key ", so "0 key  " gives a space. A bare "0
        // key" points past the end and gets an empty key, which is rejected.
        size_t at = line.find("key") + 4;
        std::string key = at <= line.size() ? line.substr(at) : "";
        event.kind = Kind::Key;
        if (key.size() == 1)
            event.text = key;
        else if (key == "ENTER")
            event.text = "\r";
        else if (key == "ESC")
            event.text = "\x1b";
        else if (key == "BS")
            event.text = "\b";
        else if (key == "TAB")
            event.text = "\t";
        else if (key.size() == 5 && key.compare(0, 4, "255 ") == 0)
            event.text = std::string("\xff") + key[4];
        else
            return false;
        return true;
    }
    std::string rest;
    if (word == "move") {
        event.kind = Kind::Move;
        if (!(in >> event.a >> event.b)) return false;
    } else if (word == "down" || word == "up") {
        event.kind = word == "down" ? Kind::Down : Kind::Up;
        // Only the single bits 1, 2 and 4 are accepted.
        if (!(in >> event.a) || (event.a != 1 && event.a != 2 && event.a != 4)) return false;
    } else if (word == "wheel") {
        event.kind = Kind::Wheel;
        if (!(in >> event.a)) return false;
    } else if (word == "leave") {
        event.kind = Kind::Leave;
    } else if (word == "close") {
        event.kind = Kind::Key;
        event.text = std::string("\xff") + "k";
    } else if (word == "hold") {
        event.kind = Kind::Hold;
    } else if (word == "screenshot") {
        event.kind = Kind::Screenshot;
        if (!(in >> event.text)) return false;
    } else {
        return false;
    }
    // Any word left over makes the line bad.
    return !(in >> rest);
}

// Stops at the first bad line, with events only partly filled. stable_sort keeps equal stamps in
// script order.
bool parseScript(const std::string& text, std::vector<Event>& events) {
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Dropping a trailing CR lets files with CR LF line ends parse.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only a "#" in the first column marks a comment; one after leading spaces is parsed as an
        // event and fails.
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
        Event event;
        if (!parseEvent(line, event)) {
            std::fprintf(stderr, "memory backend: bad script line %d: %s\n", number, line.c_str());
            return false;
        }
        events.push_back(event);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.ms < b.ms; });
    return true;
}

void loadFromEnvironment(Memory& memory) {
    // The desktop size changes only when both numbers parse and are positive; any other value is
    // ignored without notice.
    if (const char* desktop = std::getenv("PLATFORM_DESKTOP")) {
        int width = 0, height = 0;
        if (std::sscanf(desktop, "%dx%d", &width, &height) == 2 && width > 0 && height > 0) {
            memory.desktopWidth = width;
            memory.desktopHeight = height;
        }
    }
    if (const char* script = std::getenv("PLATFORM_SCRIPT")) {
        std::string text;
        std::vector<Event> events;
        if (!readBinaryFile(script, text) || !parseScript(text, events)) {
            std::fprintf(stderr, "memory backend: cannot use the script %s\n", script);
            std::exit(badScriptExitCode);
        }
        memory.events = events;
        memory.next = 0;
    }
}

// The environment is read on the first call only. reset() replaces the state but leaves started
// set, so the environment is not read again.
Memory& state() {
    static Memory memory;
    static bool started = false;
    if (!started) {
        started = true;
        loadFromEnvironment(memory);
    }
    return memory;
}

void apply(const Event& event) {
    switch (event.kind) {
    case Kind::Key:
        input_state::pushKey(event.text);
        break;
    case Kind::Move:
        input_state::setPointer(event.a, event.b);
        break;
    case Kind::Down:
        input_state::pressButton(event.a);
        break;
    case Kind::Up:
        input_state::releaseButton(event.a);
        break;
    case Kind::Wheel:
        input_state::addWheel(event.a);
        break;
    case Kind::Leave:
        input_state::setPointer(-1, -1);
        break;
    case Kind::Screenshot:
        if (!saveScreenBmp(event.text))
            std::fprintf(stderr, "memory backend: cannot write the screenshot %s\n", event.text.c_str());
        break;
    case Kind::Hold:
        // A virtual clock runs through any script in a moment; a test that
        // signals the program from outside needs it to stay where it is.
        for (int waited = 0; waited < 30000 && !terminationRequested(); ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        break;
    }
}

void applyDueEvents(Memory& memory) {
    // Applies, in order, every event stamped at or before now. lastInput follows each stamp for
    // secondsSinceInput.
    while (memory.next < memory.events.size() && memory.events[memory.next].ms <= memory.now) {
        memory.lastInput = memory.events[memory.next].ms;
        apply(memory.events[memory.next++]);
    }
}

// Exits only once the script is used up and 60 s have passed since its last stamp. With the last
// event at 500 ms, that happens when now reaches 60500. An empty script counts from 0.
void endWhenOutOfInput(const Memory& memory) {
    if (memory.next < memory.events.size()) return;
    double last = memory.events.empty() ? 0.0 : memory.events.back().ms;
    if (memory.now < last + idleLimitMs) return;
    std::fprintf(stderr, "memory backend: out of script input while waiting in %s at %.0f ms\n",
                 input_state::waitingIn(), memory.now);
    std::exit(outOfInputExitCode);
}

// The stamp of the first key that arrives before until, or until.
double firstKeyBefore(const Memory& memory, double until) {
    // With now at 100, a sleep until 1100 and a key stamped at 400, the clock goes to 400. The max
    // keeps a key not yet applied, stamped before now, from moving the clock back.
    for (size_t i = memory.next; i < memory.events.size() && memory.events[i].ms <= until; ++i)
        if (memory.events[i].kind == Kind::Key) return std::max(memory.events[i].ms, memory.now);
    return until;
}

} // namespace

void reset() {
    // The screen is closed before the state is cleared, so closing still sees the current frame.
    closeScreen();
    input_state::reset();
    Memory& memory = state();
    memory = Memory{};
}

void setDesktopSize(int width, int height) {
    state().desktopWidth = width;
    state().desktopHeight = height;
}

void setClockStart(double seconds) {
    state().clockStart = seconds;
}

bool loadScript(const std::string& text) {
    std::vector<Event> events;
    if (!parseScript(text, events)) return false;
    Memory& memory = state();
    for (auto& event : events) event.ms = std::max(event.ms, 0.0);
    memory.events = events;
    memory.next = 0;
    return true;
}

bool loadScriptFile(const std::string& path) {
    std::string text;
    return readBinaryFile(path, text) && loadScript(text);
}

double virtualMs() {
    return state().now;
}

void loadEnvironment() {
    loadFromEnvironment(state());
}

std::string windowTitle() {
    return state().title;
}
bool mouseVisible() {
    return state().mouseVisible;
}
int mouseWarpX() {
    return state().warpX;
}
int mouseWarpY() {
    return state().warpY;
}
int presentCount() {
    return state().presents;
}

uint32_t presentedPixel(int x, int y) {
    const Memory& memory = state();
    // Also 0 before any frame has been presented.
    if (x < 0 || y < 0 || x >= memory.frameWidth || y >= memory.frameHeight) return 0;
    return memory.frame[size_t(y) * memory.frameWidth + x];
}

void coverWindow(uint32_t colour) {
    Memory& memory = state();
    // Fills only an existing frame; before the first present nothing changes.
    std::fill(memory.frame.begin(), memory.frame.end(), colour);
}

} // namespace plat::memory

namespace plat::backend {

using memory::state;

bool openWindow(int, int) {
    // The size is ignored and opening always succeeds; only the present count starts again.
    state().presents = 0;
    return true;
}

void closeWindow() {
    memory::Memory& memory = state();
    memory.frame.clear();
    memory.frameWidth = memory.frameHeight = 0;
}

void desktopSize(int& width, int& height) {
    width = state().desktopWidth;
    height = state().desktopHeight;
}

void prepareWindowSystem() {}

void setTitle(const std::string& utf8Title) {
    state().title = utf8Title;
}

void present(const uint32_t* pixels, int width, int height, Changed changed) {
    memory::Memory& memory = state();
    // When the size is unchanged, only the half-open changed rectangle is copied. Otherwise the
    // whole page replaces the frame.
    if (memory.frameWidth == width && memory.frameHeight == height &&
        memory.frame.size() == size_t(width) * height) {
        for (int y = changed.y0; y < changed.y1; ++y)
            std::copy(pixels + size_t(y) * width + changed.x0, pixels + size_t(y) * width + changed.x1,
                      memory.frame.begin() + ptrdiff_t(size_t(y) * width + changed.x0));
    } else {
        memory.frame.assign(pixels, pixels + size_t(width) * height);
        memory.frameWidth = width;
        memory.frameHeight = height;
    }
    ++memory.presents;
}

void pollEvents() {
    memory::Memory& memory = state();
    // Each poll moves the clock on, so a program that only polls still reaches its events and the
    // idle limit.
    memory.now += memory::pollMs;
    memory::applyDueEvents(memory);
    memory::endWhenOutOfInput(memory);
}

void sleepMs(int ms) {
    memory::Memory& memory = state();
    // A sleep of 0 or less leaves the clock where it is but still applies due events.
    if (ms > 0) memory.now = memory::firstKeyBefore(memory, memory.now + ms);
    memory::applyDueEvents(memory);
    memory::endWhenOutOfInput(memory);
}

void waitForInput(int ms) {
    memory::Memory& memory = state();
    // Jumps to the next event's stamp or ms later, whichever is first. With now at 200, ms 1000
    // and the next event at 450, the clock goes to 450. A stamp already past leaves it at now.
    double until = memory.now + std::max(ms, 0);
    if (memory.next < memory.events.size())
        until = std::min(until, std::max(memory.events[memory.next].ms, memory.now));
    memory.now = until;
    memory::applyDueEvents(memory);
    memory::endWhenOutOfInput(memory);
}

double secondsSinceInput() {
    // Before any event, lastInput is 0, so this counts from virtual 0.
    return (state().now - state().lastInput) / 1000.0;
}

double clockSeconds() {
    return state().clockStart + state().now / 1000.0;
}
double monotonicSeconds() {
    return state().now / 1000.0;
}
void setMouseVisible(bool visible) {
    state().mouseVisible = visible;
}

void leaveOutInputMethods() {} // no window system

void setMousePosition(int x, int y) {
    // Records the warp for tests and moves the pointer at once, without waiting for a script
    // event.
    state().warpX = x;
    state().warpY = y;
    input_state::setPointer(x, y);
}

} // namespace plat::backend
