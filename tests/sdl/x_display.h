// Helpers for tests that drive a real window on an X display (Xvfb): outside tools
// run as child processes while the test keeps polling the window, and every wait
// has a bound. The default bounds are for hangs only: a busy machine with two
// cores can take seconds to start a program.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace xtest {

constexpr int hangMs = 60000;

bool haveDisplay();

// Runs a program and returns its standard output; "" when it fails or takes
// longer than timeoutMs (it is killed then). The window is polled meanwhile.
std::string capture(const std::vector<std::string>& argv, int timeoutMs = hangMs);

// Starts a program and polls the window (getMouse, inkey into keys) until it has
// ended and then until done() holds or graceMs have passed; the program is killed
// after timeoutMs. Returns false when it had to be killed or could not start.
bool runWhilePolling(const std::vector<std::string>& argv, const std::function<void()>& onPoll,
                     const std::function<bool()>& done, int timeoutMs = hangMs, int graceMs = 10000);

// Polls the window for ms milliseconds, calling onPoll after each poll.
void pollFor(int ms, const std::function<void()>& onPoll = {});

// The X id of the window this process opened, "" when none shows up before hangMs.
std::string findOwnWindow();

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
bool windowGeometry(const std::string& windowId, Geometry& geometry);

// The root window's pixels (0xRRGGBB).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};
bool screenshot(Picture& picture);

std::string helperScript(const std::string& name); // a file beside these sources

} // namespace xtest
