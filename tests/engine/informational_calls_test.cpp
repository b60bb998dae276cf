// The informational calls of the built program: exact bytes on standard output
// and exit code 0, without a window.
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include "command_line.h"

namespace {

// Output and exit code of one run; exitCode stays -1 if the pipe cannot be opened or the program
// does not exit normally.
struct ProgramRun {
    std::string out;
    int exitCode = -1;
};

// Runs the staged program without DISPLAY, so it cannot open a window, and reads standard output
// to its end; standard error is dropped.
ProgramRun runTolvern(const std::string& arguments) {
    ProgramRun run;
    std::string command =
        std::string("env -u DISPLAY '") + STAGE_DIR + "/tolvern' " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    int status = pclose(pipe);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

// The expected bytes come from informationalText itself; only the version text is pinned to a
// literal.
TEST(InformationalCallsOfTheProgram, PrintExactBytesAndEnd) {
    std::string usage, help, version;
    ASSERT_TRUE(informationalText({}, usage));
    ASSERT_TRUE(informationalText({"-h"}, help));
    ASSERT_TRUE(informationalText({"-v"}, version));
    ASSERT_EQ(version, "537031724\r\n");
    // Each long option must print exactly what its short form does.
    const struct {
        const char* arguments;
        const std::string& expected;
    } cases[] = {{"", usage}, {"-v", version}, {"-version", version}, {"-h", help}, {"-hilfe", help}};
    for (const auto& c : cases) {
        ProgramRun run = runTolvern(c.arguments);
        EXPECT_EQ(run.exitCode, 0) << c.arguments;
        EXPECT_EQ(run.out, c.expected) << c.arguments;
    }
}

} // namespace
