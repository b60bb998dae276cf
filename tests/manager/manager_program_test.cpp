// The headless manager as a program: start-up, the first run, the main loop's
// actions and its end, with a stand-in engine in its program folder.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "image.h"
#include "stand_in_engine.h"

namespace {

namespace fs = std::filesystem;

std::string click(int x, int y, int at) {
    return std::to_string(at) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(at + 10) + " down 1\n" + std::to_string(at + 20) + " up 1\n";
}

std::string typed(const std::string& text, int at) {
    std::string events;
    for (char c : text) events += std::to_string(at++) + " key " + c + "\n";
    return events + std::to_string(at) + " key ENTER\n";
}

std::string description(const std::string& name) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<spiel name=\"" + name +
           "\">\n<programm>160812</programm>\n<punktemax>52</punktemax>\n</spiel>\n";
}

class ManagerProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder =
            fs::temp_directory_path() / ("quendalor_run_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "benutzer");
        fs::create_directories(folder / "spiele");
        fs::copy_file(fs::path(BINARY_DIR) / "headless" / "quendalor_headless", folder / "quendalor");
        installStandInEngine(folder);
        write("spiele/golf.xml", description("Golf"));
        write("spiele/spinne.xml", description("Die Spinne"));
        write("spiele/adler.xml", description("Adler"));
    }
    void TearDown() override { fs::remove_all(folder); }

    void write(const std::string& name, const std::string& bytes) {
        fs::create_directories((folder / name).parent_path());
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) {
        std::ifstream in(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void existingUser(const std::string& name) {
        write("benutzer/aktuellerBenutzer", name + "\r\n");
        fs::create_directories(folder / "benutzer" / name);
    }
    // Runs the manager from another folder (it finds its own); returns its exit code.
    int run(const std::string& script) {
        write("script", script);
        std::string command = "cd /tmp && PLATFORM_SCRIPT='" + (folder / "script").string() + "' '" +
                              (folder / "quendalor").string() + "' 2>'" + (folder / "stderr").string() + "'";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The same in a process of its own, with the script file and the standard
    // error named by tag; a manager that hangs is ended after a minute.
    pid_t start(const std::string& script, const std::string& tag) {
        write("script_" + tag, script);
        const std::string command = "cd /tmp && PLATFORM_SCRIPT='" + (folder / ("script_" + tag)).string() +
                                    "' exec timeout 60 '" + (folder / "quendalor").string() + "' 2>'" +
                                    (folder / ("stderr_" + tag)).string() + "'";
        const pid_t pid = fork();
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }
    // Its exit code and the largest memory it and its children held, in KiB.
    int finish(pid_t pid, long& largestKib) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid) return -1;
        largestKib = usage.ru_maxrss;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Whether the list page was drawn: the first entry's name at the top left.
    bool listShown(const std::string& shot) {
        plat::Image page = plat::createImage(800, 600, 0);
        return plat::loadBmp(shot, page) && plat::imagePixel(page, 10, 70) == 0xFFFFFFu;
    }
    fs::path folder;
};

TEST_F(ManagerProgramTest, TheFirstRunAsksForANameUntilOneIsGiven) {
    // Enter on an empty entry, and Esc, start the entry again.
    const std::string script =
        "100 key ENTER\n200 key x\n210 key ESC\n" + typed("anna_1", 300) + "2000 key ESC\n";
    EXPECT_EQ(run(script), 0) << read("stderr");
    EXPECT_EQ(read("benutzer/aktuellerBenutzer"), "anna_1\r\n");
    EXPECT_TRUE(fs::exists(folder / "benutzer" / "anna_1" / "inaktiv"));
    EXPECT_EQ(read("benutzer/anna_1/inaktiv"), "");
    for (const char* name : {"adler", "golf", "spinne"})
        EXPECT_TRUE(fs::exists(folder / "benutzer" / "anna_1" / (std::string(name) + ".stat"))) << name;
}

TEST_F(ManagerProgramTest, ANameThatIsNoUserNameIsNeverUsedForAPath) {
    for (const char* bad : {"../spiele", "", "mit blank", "viel_zu_langer_name_17"}) {
        write("benutzer/aktuellerBenutzer", std::string(bad) + "\r\n");
        fs::remove_all(folder / "benutzer" / "carl");
        EXPECT_EQ(run(typed("carl", 100) + "2000 key ESC\n"), 0) << bad;
        EXPECT_EQ(read("benutzer/aktuellerBenutzer"), "carl\r\n") << bad;
        EXPECT_FALSE(fs::exists(folder / "spiele" / "golf.stat")) << bad;
    }
}

TEST_F(ManagerProgramTest, EscAndTheCloseButtonEndAfterWritingTheHiddenList) {
    existingUser("bert");
    for (const std::string ending : {"key ESC", "close"}) {
        // "aktivieren", then the first entry (Adler) is switched off.
        EXPECT_EQ(run(click(520, 30, 100) + click(100, 82, 300) + "600 " + ending + "\n"), 0)
            << read("stderr");
        EXPECT_EQ(read("benutzer/bert/inaktiv"), "adler\r\n") << ending;
        fs::remove(folder / "benutzer" / "bert" / "inaktiv");
    }
    EXPECT_EQ(run(click(700, 560, 100)), 0); // "Ende"
    EXPECT_EQ(read("benutzer/bert/inaktiv"), "");
}

TEST_F(ManagerProgramTest, APatienceIsPlayedFromTheListAndItsStatisticsGrow) {
    existingUser("bert");
    write("engine_results", " 131075\n 65588\n");
    // Adler is switched off; the play list follows at "spielen", so its first
    // entry is then Golf. Both games end with "Zurück".
    const std::string script = click(520, 30, 100) + click(100, 82, 300) + click(320, 30, 500) +
                               click(100, 82, 700) + "1000 key ESC\n" + click(100, 82, 1200) +
                               "1500 key ESC\n" + "1800 key ESC\n";
    EXPECT_EQ(run(script), 0) << read("stderr");
    std::ifstream calls(folder / "engine_calls");
    std::string first, second;
    std::getline(calls, first);
    std::getline(calls, second);
    EXPECT_EQ(first.substr(0, 17), "golf -n bert -r 1");
    EXPECT_EQ(second.substr(0, 17), "golf -n bert -r 1");
    EXPECT_EQ(read("benutzer/bert/golf.stat").substr(0, 10), "1,1,55,0,3");
}

TEST_F(ManagerProgramTest, AUserEntryChangesToTheNewUsersFiles) {
    existingUser("bert");
    write("benutzer/bert/inaktiv", "golf\r\n");
    // Adler off for bert, then the user button and a new name.
    const std::string script = click(520, 30, 100) + click(100, 82, 300) + click(100, 30, 500) +
                               typed("carl", 700) + "1500 key ESC\n";
    EXPECT_EQ(run(script), 0) << read("stderr");
    EXPECT_EQ(read("benutzer/bert/inaktiv"), "adler\r\ngolf\r\n");
    EXPECT_EQ(read("benutzer/aktuellerBenutzer"), "carl\r\n");
    EXPECT_EQ(read("benutzer/carl/inaktiv"), ""); // a new user starts with every patience active
    EXPECT_TRUE(fs::exists(folder / "benutzer" / "carl" / "spinne.stat"));
}

TEST_F(ManagerProgramTest, TheListPageShowsTheEntriesAndVersions) {
    existingUser("bert");
    const std::string shot = (folder / "page.bmp").string();
    EXPECT_EQ(run("100 screenshot " + shot + "\n200 key ESC\n"), 0);
    plat::Image page = plat::createImage(800, 600, 0);
    ASSERT_TRUE(plat::loadBmp(shot, page));
    EXPECT_EQ(plat::imagePixel(page, 10, 70), 0xFFFFFFu);  // Adler, first column
    EXPECT_EQ(plat::imagePixel(page, 275, 70), 0xFFFFFFu); // Golf, second column
    EXPECT_EQ(plat::imagePixel(page, 540, 70), 0xFFFFFFu); // Die Spinne, third column
    EXPECT_EQ(plat::imagePixel(page, 10, 100), 0u);
}

} // namespace

namespace {

// The list page's "Einstellungen" and "?" lead to their screens, and the
// window's close button there ends the program as on the list page.
TEST_F(ManagerProgramTest, SettingsAndDetailsAreReachedFromTheListAndClosingThereEnds) {
    existingUser("bert");
    fs::create_directories(folder / "karten" / "40standard");
    write("karten/ruecken/40standard.bmp", "");
    EXPECT_EQ(run(click(460, 560, 100) + "600 close\n"), 0) << read("stderr");
    EXPECT_EQ(read("benutzer/bert/einstellung"), "40standard\r\n40standard 0\r\n-1\r\n 0\r\n&hFFDD55\r\n");
    const std::string shot = (folder / "details.bmp").string();
    EXPECT_EQ(run(click(246, 81, 100) + "400 screenshot " + shot + "\n600 close\n"), 0) << read("stderr");
    plat::Image screen = plat::createImage(800, 600);
    ASSERT_TRUE(plat::loadBmp(shot, screen));
    EXPECT_EQ(plat::imagePixel(screen, 20, 15), 0xFFFFFFu); // the miniature's frame, not the list page
    EXPECT_EQ(read("benutzer/bert/inaktiv"), "");           // ended the regular way
}

} // namespace

namespace {

// Starts the manager on a script and signals it once the stand-in engine waits
// for a signal; returns the manager's wait status.
int signalledWhileTheEnginePlays(const fs::path& folder, int number) {
    std::ofstream(folder / "script") << click(100, 82, 100); // Adler, the list's first entry
    pid_t manager = fork();
    if (manager == 0) {
        if (chdir("/tmp") != 0) std::_Exit(120);
        setenv("PLATFORM_SCRIPT", (folder / "script").c_str(), 1);
        if (!std::freopen((folder / "stderr").c_str(), "w", stderr)) std::_Exit(121);
        execl((folder / "quendalor").c_str(), "quendalor", static_cast<char*>(nullptr));
        std::_Exit(122);
    }
    // Only a stand-in that never started would leave this wait to its bound.
    for (int waited = 0; waited < 30000 && !fs::exists(folder / "engine_waiting"); waited += 10)
        usleep(10000);
    kill(manager, number);
    int status = 0;
    waitpid(manager, &status, 0);
    return status;
}

// A signal that reaches the manager alone while a game runs is passed on: the
// engine answers, and its answer is kept as after any game before the manager ends.
TEST_F(ManagerProgramTest, ASignalWhileTheEnginePlaysIsPassedOnAndItsAnswerKept) {
    struct Case {
        int signal;
        const char* answer;
        const char* statistics; // the start of adler.stat; "" when none is written
        bool saved;
    };
    const Case cases[] = {
        {SIGTERM, " 131075", "0,1,3,", false}, // lost with 3 points
        {SIGINT, " 65588", "1,0,52,", false},  // won
        {SIGHUP, " 196608", "", true},         // saved: the save file stays, not counted
    };
    for (const Case& c : cases) {
        fs::remove_all(folder / "benutzer");
        fs::remove(folder / "engine_calls");
        fs::remove(folder / "engine_waiting");
        existingUser("bert");
        write("engine_results", std::string("on signal ") + c.answer + "\n");
        int status = signalledWhileTheEnginePlays(folder, c.signal);
        ASSERT_TRUE(WIFEXITED(status)) << c.signal;
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.signal << read("stderr");
        EXPECT_EQ(read("benutzer/bert/adler.stat").substr(0, std::string(c.statistics).size()), c.statistics)
            << c.signal;
        EXPECT_EQ(read("benutzer/bert/adler.stat").substr(0, 4) == "0,0,", c.saved) << c.signal;
        EXPECT_EQ(fs::exists(folder / "benutzer" / "bert" / "adler.sav"), c.saved) << c.signal;
        EXPECT_TRUE(fs::exists(folder / "benutzer" / "bert" / "inaktiv")) << c.signal;
    }
}

// An engine that dies of the signal without answering is waited for a few
// seconds at most; nothing is recorded and the manager still ends its own way.
TEST_F(ManagerProgramTest, AnEngineThatNeverAnswersTheSignalIsNotWaitedForLong) {
    existingUser("bert");
    write("engine_results", "silent\n");
    int status = signalledWhileTheEnginePlays(folder, SIGTERM);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << read("stderr");
    EXPECT_EQ(read("benutzer/bert/adler.stat").substr(0, 4), "0,0,");
    EXPECT_TRUE(fs::exists(folder / "benutzer" / "bert" / "inaktiv"));
}

// A statistics file that is a FIFO, a folder or a device neither holds the
// start (an open of a FIFO would wait for a writer) nor is replaced by it.
TEST_F(ManagerProgramTest, TheStartNeitherWaitsForNorReplacesStatisticsItCannotRead) {
    existingUser("bert");
    const fs::path user = folder / "benutzer" / "bert";
    ASSERT_EQ(mkfifo((user / "golf.stat").c_str(), 0644), 0);
    fs::create_directory(user / "adler.stat");
    fs::create_symlink("/dev/zero", user / "spinne.stat");
    const std::string shot = (folder / "list.bmp").string();
    long largest = 0;
    EXPECT_EQ(finish(start("100 screenshot " + shot + "\n200 key ESC\n", "a"), largest), 0)
        << read("stderr_a");
    EXPECT_TRUE(listShown(shot));
    EXPECT_EQ(fs::symlink_status(user / "golf.stat").type(), fs::file_type::fifo);
    EXPECT_EQ(fs::symlink_status(user / "adler.stat").type(), fs::file_type::directory);
    EXPECT_EQ(fs::symlink_status(user / "spinne.stat").type(), fs::file_type::symlink);
}

// The current user, the inactive list and the averages cache followed by 50 MB
// of line ends: each is read up to its bound, so the start costs a few MB more
// than usual at most (unbounded, such files took gigabytes), and what stands
// before the bound counts.
TEST_F(ManagerProgramTest, LineFilesOfNothingButLineEndsCostTheStartOnlyTheirBound) {
    existingUser("bert");
    const std::string script = "100 screenshot " + (folder / "list.bmp").string() + "\n200 key ESC\n";
    long usual = 0, bombed = 0;
    ASSERT_EQ(finish(start(script, "a"), usual), 0) << read("stderr_a");
    // Written a piece at a time: a forked child counts the memory of its parent
    // until it execs, and the test's own copy of 50 MB must not be measured.
    const size_t bomb = 50 << 20;
    const std::string piece(1 << 20, '\n');
    for (const auto& [name, first] :
         {std::pair<const char*, const char*>{"benutzer/aktuellerBenutzer", "bert\r\n"},
          {"benutzer/bert/inaktiv", "golf\r\n"},
          {"spiele/schnitt", ""}}) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out << first;
        for (size_t written = 0; written < bomb; written += piece.size()) out << piece;
    }
    EXPECT_EQ(finish(start(script, "b"), bombed), 0) << read("stderr_b");
    EXPECT_TRUE(listShown((folder / "list.bmp").string()));
    EXPECT_LT(bombed, usual + 32 * 1024) << usual;
    EXPECT_EQ(fs::file_size(folder / "benutzer" / "aktuellerBenutzer"), bomb + 6);
    EXPECT_EQ(read("benutzer/bert/inaktiv"), "golf\r\n"); // read, then written at the end
}

// Descriptions whose names would read as engine options or lead out of the
// folder are never listed, so the engine is only ever called with a plain name.
TEST_F(ManagerProgramTest, OnlyPlainNamesAreListedAndPassedToTheEngine) {
    existingUser("bert");
    for (const char* name : {"-v", "-h", "a\\..\\..\\evil", ".versteckt"})
        write(std::string("spiele/") + name + ".xml", description(name));
    write("engine_results", " 131075\n");
    EXPECT_EQ(run(click(100, 82, 100) + "1000 key ESC\n1500 key ESC\n"), 0) << read("stderr");
    EXPECT_EQ(read("engine_calls").substr(0, 6), "adler ");
    std::set<std::string> statistics;
    for (const auto& item : fs::recursive_directory_iterator(folder))
        if (item.path().extension() == ".stat") statistics.insert(fs::relative(item.path(), folder));
    EXPECT_EQ(statistics, (std::set<std::string>{"benutzer/bert/adler.stat", "benutzer/bert/golf.stat",
                                                 "benutzer/bert/spinne.stat"}));
}

// Two managers of one user, each finishing a lost game of Adler while the
// other's game runs: both read the statistics at their start, both games count.
TEST_F(ManagerProgramTest, TwoManagersOfOneUserBothCountTheirGames) {
    existingUser("bert");
    write("engine_results", "both\nboth\n");
    const std::string script = click(100, 82, 100) + "1000 key ESC\n1500 key ESC\n";
    const pid_t first = start(script, "a");
    const pid_t second = start(script, "b");
    long largest = 0;
    EXPECT_EQ(finish(first, largest), 0) << read("stderr_a");
    EXPECT_EQ(finish(second, largest), 0) << read("stderr_b");
    EXPECT_EQ(read("benutzer/bert/adler.stat").substr(0, 6), "0,2,6,");
}

} // namespace
