#include "play.h"

#include <gtest/gtest.h>

#include <vector>

#include "manager_fixture.h"
#include "stand_in_engine.h"
#include "statistics.h"

namespace {

constexpr double clockStart = 1000000000.0; // the memory backend's clock at virtual 0 ms

std::string saveBytes(uint32_t word0, int32_t ruleSet) {
    std::string bytes;
    for (uint32_t word : {word0, 0x2002742Cu, uint32_t(ruleSet)})
        for (int i = 0; i < 4; ++i) bytes += char(word >> (8 * i) & 0xFF);
    return bytes + "rest of the game";
}

class PlayTest : public ManagerTest {
  protected:
    void SetUp() override {
        ManagerTest::SetUp();
        installStandInEngine(folder);
        std::filesystem::current_path(folder);
        manager.userName = "anna";
        std::filesystem::create_directories(folder / "benutzer" / "anna");
        writeFile("spiele/spinne.xml",
                  description("Spinne",
                              "<regelwerk><regel id=\"leicht\">a</regel><regel id=\"schwer\">b</regel>"
                              "</regelwerk><punktemax>104</punktemax>"
                              "<regel id=\"schwer\"><punktemax>130</punktemax></regel>"));
        entry.fileName = "spinne";
        entry.ruleSetCount = 2;
        entry.ruleIds[1] = "leicht";
        entry.ruleIds[2] = "schwer";
        entry.statistics->currentRuleSet = 1;
        openManagerScreen();
    }
    // The engine's answers, one line per game.
    void results(const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& line : lines) text += line + "\n";
        writeFile("engine_results", text);
    }
    std::vector<std::string> calls() {
        std::vector<std::string> lines;
        std::istringstream in(readFile("engine_calls"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::string statisticsFile() { return readFile("benutzer/anna/spinne.stat"); }
    PatienceStatistics& stats() { return *entry.statistics; }

    // The middle of a button of the closing dialog (five lines, three buttons).
    static std::pair<int, int> dialogButton(int number, int longestLine) {
        const int o = 11, n = 5, sw = 800, sh = 600;
        const int w = std::max(8 * longestLine + 24, 24 * o + 85), h = 20 * n + 84;
        const int y = sh / 2 - 10 * n - 35, x = (sw - w) / 2 - 4;
        const int bx[] = {w / 2 - 12 * o - 32, w / 2 - 4 * o - 7, w / 2 + 4 * o + 18};
        return {x + bx[number - 1] + (8 * o + 10) / 2, y + h - 46 + 12};
    }
    CatalogEntry entry;
};

TEST_F(PlayTest, ALostGameIsCountedAndTheDialogLeadsBack) {
    results({" 131077"});  // lost with 5 points
    script("0 key ESC\n"); // "Zurück"
    playPatience(entry);
    ASSERT_EQ(calls(), (std::vector<std::string>{"spinne -n anna -r 1 -z 1000000000"}));
    EXPECT_EQ(stats().losses[1], 1);
    EXPECT_EQ(stats().history[1][1], 5);
    EXPECT_EQ(stats().totalPoints[1], 5);
    EXPECT_EQ(entry.pointsMax, 104);
    EXPECT_EQ(statisticsFile().substr(0, 8), "0,1,5,0,");
}

// The engine's window lay over the manager's: the closing dialog is shown over
// the manager's own page, not over what the engine left in the window.
TEST_F(PlayTest, TheClosingDialogShowsOverTheManagersWholePage) {
    plat::fillBox(0, 0, 799, 599, 0x123456);
    plat::presentIfChanged();
    results({" 131077"});
    script("0 key ESC\n");
    plat::memory::coverWindow(0x00AA00); // the engine's table
    playPatience(entry);
    for (const auto& [x, y] : {std::pair{5, 5}, {795, 595}, {400, 20}})
        EXPECT_EQ(plat::memory::presentedPixel(x, y), 0x123456u) << x << "," << y;
}

TEST_F(PlayTest, AWonGameRaisesTheLevelPassedToTheNextGame) {
    entry.levelMax = 3;
    stats().currentRuleSet = 2;
    stats().levels[2] = 1;
    results({" 65666", " 131072"});     // won with 130 points, then lost
    script("0 key ENTER\n1 key ESC\n"); // "Neues Spiel", then "Zurück"
    playPatience(entry);
    const auto made = calls();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0], "spinne -n anna -r 2 -z 1000000000 -l 1");
    EXPECT_EQ(made[1].substr(made[1].size() - 5), " -l 2");
    EXPECT_EQ(stats().wins[2], 1);
    EXPECT_EQ(stats().losses[2], 1);
    EXPECT_EQ(stats().levels[2], 1);
    EXPECT_EQ(entry.pointsMax, 130); // the rule set's own punktemax
    EXPECT_EQ(statisticsFile().substr(statisticsFile().size() - 4), " 2\r\n");
}

TEST_F(PlayTest, ARepeatedDealPassesTheSameSeedAndIsNotCounted) {
    results({" 131072", " 65588", " 131072"});
    const auto [x, y] = dialogButton(2, 40);
    script("100 move " + std::to_string(x) + " " + std::to_string(y) +
           "\n110 down 1\n120 up 1\n"         // "Wiederholen"
           "2000 key ENTER\n2100 key ESC\n"); // the repeated deal's dialog: "Neues Spiel"; then "Zurück"
    playPatience(entry);
    const auto made = calls();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[1], made[0]);
    EXPECT_EQ(made[2], "spinne -n anna -r 1 -z 1000000002"); // a new game takes a new start time
    EXPECT_EQ(stats().losses[1], 2);
    EXPECT_EQ(stats().wins[1], 0); // the won repeated deal is not counted
}

TEST_F(PlayTest, ANewGameAskedForIsALossWithoutADialog) {
    results({" 262154", " 131072"});
    script("0 key ESC\n");
    playPatience(entry);
    EXPECT_EQ(calls().size(), 2u);
    EXPECT_EQ(stats().losses[1], 2);
    EXPECT_EQ(stats().history[1][1], 10);
}

TEST_F(PlayTest, ASavedGameKeepsItsTimeInWordZeroAndIsNotCounted) {
    results({" 196608"});
    playPatience(entry); // no dialog: no key is needed
    EXPECT_EQ(readFile("benutzer/anna/spinne.sav"), saveBytes(0, 2));
    EXPECT_EQ(stats().losses[1] + stats().wins[1], 0);
    EXPECT_FALSE(exists("benutzer/anna/spinne.stat"));
}

TEST_F(PlayTest, AResumedRepeatedDealStaysRepeatedWhenSavedAgain) {
    writeFile("benutzer/anna/spinne.sav", saveBytes(0x80000000u | 90, 2));
    plat::memory::setClockStart(clockStart + 0.4);
    results({" 196608"});
    playPatience(entry);
    // Seeded with the start of the game it repeats, on the saved game's rule set.
    EXPECT_EQ(calls()[0], "spinne -n anna -r 2 -z 999999910");
    EXPECT_EQ(readFile("benutzer/anna/spinne.sav"), saveBytes(0x80000000u | 90, 2));
    EXPECT_EQ(stats().currentRuleSet, 2);
}

TEST_F(PlayTest, AResumedGameIsCountedWithItsWholeTime) {
    writeFile("benutzer/anna/spinne.sav", saveBytes(75, 1));
    results({" 131072"});
    script("0 key ESC\n");
    playPatience(entry);
    EXPECT_EQ(calls()[0], "spinne -n anna -r 1 -z 999999925");
    EXPECT_EQ(stats().sumLossTime[1], 75);
}

TEST_F(PlayTest, NoResultLineIsAnErrorAndNothingIsRecorded) {
    for (const std::string& line : {std::string(""), std::string("kaputt"), std::string(" 52")}) {
        std::filesystem::remove(folder / "engine_calls");
        results({line});
        script("0 key ENTER\n"); // the message's one button
        playPatience(entry);
        EXPECT_EQ(calls().size(), 1u) << line;
        EXPECT_FALSE(exists("benutzer/anna/spinne.stat")) << line;
    }
}

TEST_F(PlayTest, AMissingEngineIsAnError) {
    std::filesystem::remove(folder / "tolvern");
    script("0 key ENTER\n");
    playPatience(entry);
    EXPECT_FALSE(exists("benutzer/anna/spinne.stat"));
}

TEST_F(PlayTest, AMissingDescriptionIsReportedThenTheDialogFollows) {
    results({" 393216"});
    script("0 key ENTER\n1 key ESC\n"); // the message, then "Zurück"
    playPatience(entry);
    EXPECT_EQ(stats().losses[1] + stats().wins[1], 0);
    EXPECT_TRUE(exists("benutzer/anna/spinne.stat")); // written anew, nothing counted
    EXPECT_EQ(calls().size(), 1u);                    // the message took the first key, the dialog the second
}

TEST_F(PlayTest, AWinDeclaredOnANewGameIsNotCountedButGetsTheDialog) {
    results({" 327690", " 131072"});
    script("0 key ENTER\n1 key ESC\n"); // "Neues Spiel" proves the dialog, then "Zurück"
    playPatience(entry);
    EXPECT_EQ(calls().size(), 2u);
    EXPECT_EQ(stats().wins[1], 0);
    EXPECT_EQ(stats().losses[1], 1);
    EXPECT_EQ(stats().history[1][1], 0); // the uncounted game's points take no slot
    EXPECT_EQ(stats().totalPoints[1], 0);
}

TEST(PlayingTime, MinutesAndTwoDigitSeconds) {
    EXPECT_EQ(playingTimeText(425), "7:05");
    EXPECT_EQ(playingTimeText(4500), "75:00");
    EXPECT_EQ(playingTimeText(0), "0:00");
}

} // namespace

namespace {

// The real engine (its headless twin) in the stand-in's place, given up through its menu.
TEST_F(PlayTest, TheRealEngineGivenUpCountsALoss) {
    namespace fs = std::filesystem;
    fs::copy_file(fs::path(BINARY_DIR) / "headless" / "tolvern_headless", folder / "tolvern",
                  fs::copy_options::overwrite_existing);
    for (const char* shared : {"karten", "snd"})
        fs::create_directory_symlink(fs::path(STAGE_DIR) / shared, folder / shared);
    fs::copy_file(fs::path(STAGE_DIR) / "spiele" / "klondike.xml", folder / "spiele" / "klondike.xml");
    entry.fileName = "klondike";
    entry.ruleIds[1] = "1";
    writeFile("engine_script", "0 move 200 200\n400 key ESC\n500 move 320 250\n600 down 1\n650 up 1\n");
    ::setenv("PLATFORM_SCRIPT", (folder / "engine_script").c_str(), 1);
    script("0 key ESC\n");
    playPatience(entry);
    ::unsetenv("PLATFORM_SCRIPT");
    EXPECT_EQ(stats().losses[1], 1);
    EXPECT_EQ(entry.pointsMax, 52);
    EXPECT_EQ(readFile("benutzer/anna/klondike.stat").substr(0, 4), "0,1,");
}

} // namespace
