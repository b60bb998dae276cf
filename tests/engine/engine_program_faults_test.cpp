// The headless engine as a process, ended or fed from outside: a termination
// signal in its main loop, a standard output whose reader has gone, and a
// player name that is no folder of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class EngineProgramFaultsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder =
            fs::temp_directory_path() / ("tolvern_faults_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "benutzer" / "anna");
        fs::copy_file(fs::path(BINARY_DIR) / "headless" / "tolvern_headless", folder / "tolvern_headless");
        for (const char* shared : {"spiele", "karten", "snd"})
            fs::create_directory_symlink(fs::path(STAGE_DIR) / shared, folder / shared);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string program() const { return (folder / "tolvern_headless").string(); }
    std::string script(const std::string& text) const {
        std::ofstream(folder / "script") << text;
        return (folder / "script").string();
    }
    fs::path folder;
};

int exitCodeOf(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every way out prints; with nobody left to read, the print fails and the
// engine still ends with code 0 (not killed by SIGPIPE).
TEST_F(EngineProgramFaultsTest, AClosedStandardOutputStillEndsWithCodeZero) {
    std::string events = script("");
    for (std::vector<std::string> arguments : {std::vector<std::string>{"-v"}, {}, {"-h"}, {"gibtsnicht"}}) {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        close(out[0]); // the reader is gone before anything is written
        pid_t child = fork();
        if (child == 0) {
            dup2(out[1], 1);
            std::freopen("/dev/null", "w", stderr);
            setenv("PLATFORM_SCRIPT", events.c_str(), 1);
            std::string path = program();
            std::vector<char*> argv{path.data()};
            for (std::string& word : arguments) argv.push_back(word.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            std::_Exit(127);
        }
        close(out[1]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << (arguments.empty() ? "" : arguments[0]);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << (arguments.empty() ? "" : arguments[0]);
    }
}

// SIGTERM, SIGHUP and SIGINT in the main loop keep the game as "Speichern" would.
TEST_F(EngineProgramFaultsTest, ASignalInTheMainLoopSavesAndEnds) {
    const fs::path save = folder / "benutzer" / "anna" / "klondike.sav";
    const fs::path shown = folder / "dealt.bmp";
    for (int number : {SIGTERM, SIGHUP, SIGINT}) {
        fs::remove(shown);
        // The screenshot tells that the table is dealt; the hold keeps the loop
        // where it is until the signal comes.
        std::string events = "100 screenshot " + shown.string() + "\n101 hold\n";
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        pid_t child = fork();
        if (child == 0) {
            dup2(out[1], 1);
            close(out[0]);
            std::freopen("/dev/null", "w", stderr);
            setenv("PLATFORM_SCRIPT", script(events).c_str(), 1);
            execl(program().c_str(), program().c_str(), "klondike", "-n", "anna", "-r", "1", "-z", "3",
                  nullptr);
            std::_Exit(127);
        }
        close(out[1]);
        for (int i = 0; i < 6000 && !fs::exists(shown); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(fs::exists(shown)) << "the table was never dealt";
        kill(child, number);
        std::string line;
        char buffer[64];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) line.append(buffer, size_t(n));
        close(out[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << number;
        EXPECT_EQ(line, " 196608\r\n") << number;
        EXPECT_TRUE(fs::exists(save)) << number;
        fs::remove(save);
    }
}

// "." would be the users' folder itself: the game is played, nothing is saved.
TEST_F(EngineProgramFaultsTest, ThePlayerNameDotSavesNothing) {
    std::string events = "0 move 200 200\n400 key ESC\n500 move 320 280\n600 down 1\n650 up 1\n";
    std::string command = "cd /tmp && PLATFORM_SCRIPT='" + script(events) + "' '" + program() +
                          "' klondike -n . -r 1 -z 42 >'" + (folder / "out").string() + "' 2>/dev/null";
    EXPECT_EQ(exitCodeOf(command), 0);
    std::ifstream in(folder / "out", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), " 196608\r\n");
    for (const auto& entry : fs::directory_iterator(folder / "benutzer"))
        EXPECT_EQ(entry.path().filename(), "anna") << "written: " << entry.path();
    EXPECT_TRUE(fs::is_empty(folder / "benutzer" / "anna"));
}

} // namespace
