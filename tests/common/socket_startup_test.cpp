/*
 * Checks startSockets both ways: a separate program built so that the start-up fails must print
 * one error line and exit with status 1, while here the call must simply return.
 */
#include "http_client.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

namespace {

TEST(SocketStartup, FailureReportsAndExitsWithOne) {
    // popen runs the command through the shell, so 2>&1 merges standard error into the captured
    // output whichever stream the message uses.
    FILE* program = popen(SOCKETS_START_FAILS_PROGRAM " 2>&1", "r");
    ASSERT_NE(program, nullptr);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, program)) output += buffer;
    // pclose returns the child's wait status, which WIFEXITED and WEXITSTATUS decode.
    int status = pclose(program);
    // The output must hold the error line alone; a "started" line would mean the program went on
    // past startSockets.
    EXPECT_EQ(output, "Error: WSAStartup failed\n");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(SocketStartup, StartsOnThisSystem) {
    startSockets(); // would end the test program if it failed
    SUCCEED();
}

} // namespace
