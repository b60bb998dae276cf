/*
 * Starts real child programs through the process helpers. Arguments are passed without a shell,
 * output is read line by line with CR LF or LF endings, and closing waits for the child and
 * returns its exit status, or -1 for one that never started. runShellCommand, in contrast, goes
 * through a shell and sends the command's output to standard error.
 */
#include "platform_fixture.h"

#include "process.h"

using namespace plat;

using ProcessTest = PlatformTest;

TEST_F(ProcessTest, ArgumentsArriveUnchangedWithoutAShell) {
    // printf takes "%s\n" as its format and repeats it for each remaining argument, so each comes
    // back as one line, the empty one included; a shell would have expanded or split several of
    // them.
    std::vector<std::string> args = {"%s\n", "a b", "$HOME", ";", "|", "*", "\"q\"", "'s'", "`id`", ""};
    ChildProcess child;
    ASSERT_TRUE(startProcess("/usr/bin/printf", args, child));
    std::vector<std::string> lines;
    std::string line;
    while (readProcessLine(child, line)) lines.push_back(line);
    EXPECT_EQ(closeProcess(child), 0);
    EXPECT_EQ(lines, std::vector<std::string>(args.begin() + 1, args.end()));
}

TEST_F(ProcessTest, LinesEndWithCrLfOrLfAndTheLastMayLackOne) {
    ChildProcess child;
    ASSERT_TRUE(startProcess("/usr/bin/printf", {" 537031724\r\nzwei\ndrei"}, child));
    std::string line;
    ASSERT_TRUE(readProcessLine(child, line));
    EXPECT_EQ(line, " 537031724");
    ASSERT_TRUE(readProcessLine(child, line));
    EXPECT_EQ(line, "zwei");
    ASSERT_TRUE(readProcessLine(child, line));
    EXPECT_EQ(line, "drei");
    EXPECT_FALSE(readProcessLine(child, line));
    EXPECT_EQ(closeProcess(child), 0);
}

TEST_F(ProcessTest, ClosingWaitsAndGivesTheExitStatus) {
    ChildProcess child;
    ASSERT_TRUE(startProcess("/bin/sh", {"-c", "exit 3"}, child));
    EXPECT_EQ(closeProcess(child), 3);
}

TEST_F(ProcessTest, AMissingProgramDoesNotStart) {
    ChildProcess child;
    // The backslash path inside the scratch folder names no program, so the start fails, and
    // closing a child that never started gives -1.
    EXPECT_FALSE(startProcess(folder.string() + "\\tolvern", {"-v"}, child));
    EXPECT_EQ(closeProcess(child), -1);
}

TEST_F(ProcessTest, AShellCommandRunsAndItsOutputGoesToStandardError) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The command runs through a shell, so ";" separates echo from exit, and exit status 4 comes
    // back as the result.
    int status = runShellCommand("echo shot; exit 4");
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 4);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "shot\n");
}
