// Child processes through posix_spawn: no shell between the programs, except for
// the one fixed outside command of runShellCommand.
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

#include "files.h"
#include "screen.h"
#include "termination.h"

extern char** environ;

namespace plat {
namespace {

constexpr size_t maxLineBytes = 1u << 20; // a longer line is handed over in pieces
// A child told to end by a passed-on signal keeps its work and answers within
// a moment; one that has not answered after this long is left to itself.
constexpr auto answerAfterSignal = std::chrono::seconds(5);
constexpr int sliceMs = 100;

using Clock = std::chrono::steady_clock;

// When the wait for a child that has been passed a signal ends, its answer and
// its end together; set on the first look after the signal.
std::optional<Clock::time_point> answerDeadline;

bool answerTimePassed() {
    if (passedSignal() == 0) return false;
    if (!answerDeadline) answerDeadline = Clock::now() + answerAfterSignal;
    return Clock::now() >= *answerDeadline;
}

// Waits for bytes from the child in slices, so that a passed-on signal bounds
// the wait; false when the child has been given its time.
bool waitForBytes(int fd) {
    for (;;) {
        if (answerTimePassed()) return false;
        pollfd wanted{fd, POLLIN, 0};
        if (::poll(&wanted, 1, sliceMs) > 0) return true;
    }
}

int waitFor(int pid) {
    int status = 0;
    for (;;) {
        // After a passed-on signal the wait is bounded as the wait for the answer is.
        int flags = passedSignal() != 0 ? WNOHANG : 0;
        pid_t ended = waitpid(pid, &status, flags);
        if (ended == pid) break;
        if (ended < 0 && errno != EINTR) return -1;
        if (ended == 0 && answerTimePassed()) return -1;
        if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool takeLine(ChildProcess& child, std::string& line) {
    size_t end = child.pending.find('\n');
    if (end == std::string::npos) {
        if (child.pending.size() < maxLineBytes) return false;
        end = maxLineBytes;
        line = child.pending.substr(0, end);
        child.pending.erase(0, end);
        return true;
    }
    line = child.pending.substr(0, end);
    child.pending.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

} // namespace

bool startProcess(const std::string& program, const std::vector<std::string>& args, ChildProcess& child) {
    presentIfChanged(); // the caller blocks on the child from here on
    child = ChildProcess{};
    answerDeadline.reset();
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;

    std::string path = nativePath(program);
    std::vector<char*> argv;
    argv.push_back(path.data());
    std::vector<std::string> copies = args;
    for (auto& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    pid_t pid = -1;
    int failed = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (failed != 0) {
        close(pipeEnds[0]);
        return false;
    }
    child.pid = pid;
    child.readFd = pipeEnds[0];
    return true;
}

bool readProcessLine(ChildProcess& child, std::string& line) {
    presentIfChanged();
    while (!takeLine(child, line)) {
        char buffer[4096];
        ssize_t n =
            child.readFd < 0 || !waitForBytes(child.readFd) ? 0 : read(child.readFd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) { // the end: the last line may lack its line end
            if (child.pending.empty()) return false;
            line = child.pending;
            child.pending.clear();
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        child.pending.append(buffer, size_t(n));
    }
    return true;
}

int closeProcess(ChildProcess& child) {
    if (child.readFd >= 0) close(child.readFd);
    int status = child.pid > 0 ? waitFor(child.pid) : -1;
    child = ChildProcess{};
    return status;
}

int runShellCommand(const std::string& command) {
    presentIfChanged();
    std::string shell = "/bin/sh", flag = "-c", text = command;
    char* argv[] = {shell.data(), flag.data(), text.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    pid_t pid = -1;
    int failed = posix_spawn(&pid, shell.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed != 0 ? -1 : waitFor(pid);
}

} // namespace plat
