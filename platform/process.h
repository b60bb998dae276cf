// Child processes: a program of the program folder with an argument list, no shell.
#pragma once
#include <string>
#include <vector>

namespace plat {

struct ChildProcess {
    int pid = -1;
    int readFd = -1;
    std::string pending; // bytes read but not yet returned as lines
};

// Starts program (a path) with args (argv[1..]) and a pipe on its standard output.
bool startProcess(const std::string& program, const std::vector<std::string>& args, ChildProcess& child);
// One line of the child's output without its CR LF / LF; false at the end.
bool readProcessLine(ChildProcess& child, std::string& line);
// Closes the pipe and waits for the child; returns its exit status (-1 if unknown).
int closeProcess(ChildProcess& child);

// Runs a fixed command through the shell and waits; its output goes to standard error.
int runShellCommand(const std::string& command);

} // namespace plat
