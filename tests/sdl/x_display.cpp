/*
 * Runs outside X tools as child processes under time bounds and turns their output into window
 * ids, window geometry and root screenshots. start spawns a program with its standard output on a
 * pipe or on /dev/null. capture reads that pipe without blocking until end of output or a
 * deadline, and kills the child if the deadline passes. runWhilePolling reaps a child while
 * calling onPoll. findOwnWindow, windowGeometry and screenshot are built on capture, with xdotool
 * and import, and every deadline uses the steady clock in milliseconds.
 */
#include "x_display.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

#include "clock.h"

extern char** environ;

namespace xtest {
namespace {

// The steady clock makes deadlines unaffected by changes to the wall clock, and the double keeps
// fractions of a millisecond.
double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Starts argv with its standard output on outFd (or /dev/null when outFd < 0).
pid_t start(const std::vector<std::string>& argv, int outFd) {
    // The pointers point into argv's own strings, so argv must outlive the spawn, and the null at
    // the end terminates the list as posix_spawnp requires.
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawnp searches PATH, so "xdotool" and "import" can be named bare; it reports failure
    // as an error number, so pid is forced to -1 for callers.
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// True once the child has ended (it is reaped then).
bool ended(pid_t pid, int& status) {
    // With WNOHANG, waitpid returns 0 while the child runs, and it returns the pid only when it
    // has reaped the child and filled status.
    return waitpid(pid, &status, WNOHANG) == pid;
}

void stop(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    // The blocking wait after SIGKILL reaps the child, so no zombie is left behind.
    waitpid(pid, &status, 0);
}

} // namespace

bool haveDisplay() {
    const char* display = std::getenv("DISPLAY");
    // An unset DISPLAY and an empty one both count as no display.
    return display && *display;
}

void pollFor(int ms, const std::function<void()>& onPoll) {
    double end = nowMs() + ms;
    // onPoll runs after each 2 ms sleep, so pollFor(50) makes about 25 rounds.
    while (nowMs() < end) {
        plat::sleepMs(2);
        if (onPoll) onPoll();
    }
}

std::string capture(const std::vector<std::string>& argv, int timeoutMs) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    pid_t pid = start(argv, fds[1]);
    // The parent must drop its copy of the write end, otherwise read never sees end of output when
    // the child exits.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return "";
    }
    // Non-blocking reads return -1 at once when no data is ready, which lets the loop check the
    // deadline between reads.
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    std::string out;
    double end = nowMs() + timeoutMs;
    bool done = false;
    int status = 0;
    while (!done) {
        char buffer[65536];
        ssize_t got;
        while ((got = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, size_t(got));
        if (got == 0)
            done = true; // end of output
        else if (nowMs() > end)
            break;
        else
            plat::sleepMs(1);
    }
    close(fds[0]);
    if (!done) {
        stop(pid);
        return "";
    }
    waitpid(pid, &status, 0);
    // Output counts only on exit status 0, so a failing program gives "", the same as a timeout or
    // a failed start.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "";
}

bool runWhilePolling(const std::vector<std::string>& argv, const std::function<void()>& onPoll,
                     const std::function<bool()>& done, int timeoutMs, int graceMs) {
    // The program's output goes to /dev/null, so only its exit status matters.
    pid_t pid = start(argv, -1);
    if (pid < 0) return false;
    double end = nowMs() + timeoutMs;
    int status = 0;
    while (!ended(pid, status)) {
        if (nowMs() > end) {
            stop(pid);
            return false;
        }
        plat::sleepMs(1);
        onPoll();
    }
    // The grace loop runs after the program has ended; done() only shortens it and does not change
    // the result.
    double graceEnd = nowMs() + graceMs;
    while (!done() && nowMs() < graceEnd) {
        plat::sleepMs(1);
        onPoll();
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string findOwnWindow() {
    // Retries until hangMs because the window can take a while to become visible; each search is
    // bounded to 2 s, and only the first id is used.
    double end = nowMs() + hangMs;
    while (nowMs() < end) {
        std::string ids =
            capture({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(getpid())}, 2000);
        std::istringstream in(ids);
        std::string id;
        if (in >> id) {
            pollFor(100); // let the first frame reach the window
            return id;
        }
        pollFor(50);
    }
    return "";
}

bool windowGeometry(const std::string& windowId, Geometry& geometry) {
    // --shell prints KEY=VALUE lines; lines without '=' are skipped, and atoi yields 0 for a
    // non-numeric value.
    std::istringstream in(capture({"xdotool", "getwindowgeometry", "--shell", windowId}));
    std::string line;
    int found = 0;
    while (std::getline(in, line)) {
        auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string key = line.substr(0, equals);
        int value = std::atoi(line.c_str() + equals + 1);
        if (key == "X")
            geometry.x = value, ++found;
        else if (key == "Y")
            geometry.y = value, ++found;
        else if (key == "WIDTH")
            geometry.width = value, ++found;
        else if (key == "HEIGHT")
            geometry.height = value, ++found;
    }
    return found == 4;
}

bool screenshot(Picture& picture) {
    // Binary PPM (P6) of the whole root window, 8 bits per channel, on standard output.
    std::string ppm = capture({"import", "-window", "root", "-depth", "8", "ppm:-"}, hangMs);
    std::istringstream in(ppm);
    std::string magic;
    int maxValue = 0;
    if (!(in >> magic >> picture.width >> picture.height >> maxValue) || magic != "P6" || maxValue != 255)
        return false;
    // The bound caps the pixel data at 16384 × 16384 × 3 = 805306368 bytes, so the size arithmetic
    // below stays small.
    if (picture.width < 1 || picture.height < 1 || picture.width > 16384 || picture.height > 16384)
        return false;
    size_t start = size_t(in.tellg()) + 1; // one white-space byte ends the header
    size_t count = size_t(picture.width) * picture.height;
    if (ppm.size() < start + 3 * count) return false;
    picture.pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // Each pixel is three bytes in the order R, G, B; the uint8_t cast stops a char above 0x7F
        // from sign-extending into the upper bits.
        auto byte = [&](int k) { return uint32_t(uint8_t(ppm[start + 3 * i + k])); };
        picture.pixels[i] = byte(0) << 16 | byte(1) << 8 | byte(2);
    }
    return true;
}

std::string helperScript(const std::string& name) {
    // The directory is cut at the last '/'; with no '/', rfind gives npos, and npos + 1 wraps to
    // 0, which yields the name alone.
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/') + 1) + name;
}

} // namespace xtest
