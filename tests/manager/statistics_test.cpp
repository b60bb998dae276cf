#include "statistics.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "manager_fixture.h"

namespace {

class StatisticsTest : public ManagerTest {
  protected:
    void SetUp() override {
        ManagerTest::SetUp();
        manager.userName = "anna";
        std::filesystem::create_directories(folder / "benutzer" / "anna");
        entry.fileName = "spinne";
        entry.ruleSetCount = 2;
        entry.levelMax = 2;
    }
    PatienceStatistics& stats() { return *entry.statistics; }
    CatalogEntry entry;
};

std::string zeroLine() {
    std::string line;
    for (int i = 0; i < 34; ++i) line += "0,";
    return line + " 0\r\n";
}

TEST_F(StatisticsTest, AMissingFileIsCreatedZeroed) {
    stats().wins[1] = 3;
    stats().currentRuleSet = 2;
    readStatistics("anna", entry);
    EXPECT_EQ(readFile("benutzer/anna/spinne.stat"), zeroLine() + zeroLine());
    EXPECT_EQ(stats().wins[1], 0);
    EXPECT_EQ(stats().currentRuleSet, 1);
    // and reads back as zeros with rule set 1
    stats().wins[1] = 3;
    readStatistics("anna", entry);
    EXPECT_EQ(stats().wins[1], 0);
    EXPECT_EQ(stats().currentRuleSet, 1);
}

// A statistics file that is there but cannot be read - a FIFO (whose open
// must not wait for a writer), a folder, a device, one far too large - is left
// as it is at the start; the statistics start from zeros in memory, and the
// first recorded game replaces the file.
TEST_F(StatisticsTest, AFileThatCannotBeReadIsNotReplacedUntilAGameIsRecorded) {
    const auto path = folder / "benutzer" / "anna" / "spinne.stat";
    const std::string large(2 * 1024 * 1024, '1');
    const std::vector<std::function<void()>> makers = {
        [&] { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); },
        [&] { std::filesystem::create_directory(path); },
        [&] { std::filesystem::create_symlink("/dev/zero", path); },
        [&] { writeFile("benutzer/anna/spinne.stat", large); },
    };
    for (size_t k = 0; k < makers.size(); ++k) {
        std::filesystem::remove_all(path);
        makers[k]();
        const auto kind = std::filesystem::symlink_status(path).type();
        stats().wins[1] = 3;
        readStatistics("anna", entry);
        EXPECT_EQ(stats().wins[1], 0) << k;
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), kind) << k;
        if (k == 3) {
            EXPECT_EQ(readFile("benutzer/anna/spinne.stat"), large);
        }
        if (k == 1) continue; // a folder cannot be replaced by a file
        recordGameInFile(entry, outcomeLost, 7, 30);
        EXPECT_EQ(readFile("benutzer/anna/spinne.stat").substr(0, 6), "0,1,7,") << k;
    }
}

// Two managers of one user each hold the statistics they read at their start;
// each game is added to what the file holds when it is recorded, so neither
// manager's game is lost.
TEST_F(StatisticsTest, GamesRecordedByTwoManagersOfOneUserBothCount) {
    CatalogEntry other = entry;
    other.statistics = std::make_shared<PatienceStatistics>();
    readStatistics("anna", entry);
    readStatistics("anna", other);
    other.statistics->currentRuleSet = 2; // the other manager plays the second rule set
    recordGameInFile(entry, outcomeLost, 5, 40);
    recordGameInFile(other, outcomeWon, 9, 50);
    recordGameInFile(other, outcomeLost, 3, 20);
    readStatistics("anna", entry);
    EXPECT_EQ(stats().losses[1], 1);
    EXPECT_EQ(stats().totalPoints[1], 5);
    EXPECT_EQ(stats().wins[2], 1);
    EXPECT_EQ(stats().losses[2], 1);
    EXPECT_EQ(stats().history[2][2], 3);
    EXPECT_EQ(stats().currentRuleSet, 2); // the rule set of the last game recorded
}

// A kill during a write leaves the hidden temporary behind; the next start
// clears those of the statistics files and the inactive list, and nothing else.
TEST_F(StatisticsTest, TheStartRemovesStaleTemporariesOfTheUsersFiles) {
    for (const char* name : {".spinne.stat.Ab12Cd", ".inaktiv.XyZ789", ".spinne.sav.Qr5T6u", ".notiz.a1b2c3",
                             "spinne.stat", ".inaktiv.kurz"})
        writeFile(std::string("benutzer/anna/") + name, "x");
    removeStaleUserTemporaries();
    std::set<std::string> left;
    for (const auto& item : std::filesystem::directory_iterator(folder / "benutzer" / "anna"))
        left.insert(item.path().filename());
    EXPECT_EQ(left,
              (std::set<std::string>{".spinne.sav.Qr5T6u", ".notiz.a1b2c3", "spinne.stat", ".inaktiv.kurz"}));
}

TEST_F(StatisticsTest, WithoutAUserFolderTheStatisticsLiveInMemory) {
    readStatistics("niemand", entry);
    EXPECT_FALSE(exists("benutzer/niemand"));
    EXPECT_EQ(stats().currentRuleSet, 1);
}

TEST_F(StatisticsTest, TheFileHoldsOneLineOf35NumbersPerRuleSetAndTheCurrentOne) {
    auto& s = stats();
    s.wins[1] = 3, s.losses[1] = 2, s.totalPoints[1] = 250, s.levels[1] = 1;
    for (int slot = 1; slot <= 25; ++slot) s.history[1][slot] = slot;
    s.minWinTime[1] = 60, s.maxWinTime[1] = 600, s.sumWinTime[1] = 900;
    s.minLossTime[1] = 5, s.maxLossTime[1] = 50, s.sumLossTime[1] = -1;
    s.wins[2] = 1;
    s.currentRuleSet = 2;
    writeStatistics(entry);
    const std::string expected =
        "3,2,250,1,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,60,600,900,5,50,-1\r\n"
        "1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n"
        " 2\r\n";
    EXPECT_EQ(readFile("benutzer/anna/spinne.stat"), expected);

    CatalogEntry back = entry;
    back.statistics = std::make_shared<PatienceStatistics>();
    readStatistics("anna", back);
    EXPECT_EQ(back.statistics->history[1][25], 25);
    EXPECT_EQ(back.statistics->sumLossTime[1], -1);
    EXPECT_EQ(back.statistics->wins[2], 1);
    EXPECT_EQ(back.statistics->currentRuleSet, 2);

    entry.ruleSetCount = 1;
    writeStatistics(entry);
    EXPECT_EQ(readFile("benutzer/anna/spinne.stat"), expected.substr(0, expected.find('\n') + 1));
}

TEST_F(StatisticsTest, MissingValuesReadAsZeroAndABadRuleSetAsOne) {
    writeFile("benutzer/anna/spinne.stat", "4, 5,6\r\n7\r\n");
    readStatistics("anna", entry);
    EXPECT_EQ(stats().wins[1], 4);
    EXPECT_EQ(stats().losses[1], 5);
    EXPECT_EQ(stats().totalPoints[1], 6);
    EXPECT_EQ(stats().levels[1], 7); // line breaks do not matter to the reader
    EXPECT_EQ(stats().history[1][1], 0);
    EXPECT_EQ(stats().wins[2], 0);
    EXPECT_EQ(stats().currentRuleSet, 1);

    // A file of one rule set read for two: the values run on; rule set 7 does not exist.
    std::string line;
    for (int i = 1; i <= 35; ++i) line += std::to_string(i) + (i < 35 ? "," : "\r\n");
    writeFile("benutzer/anna/spinne.stat", line + line + " 7\r\n");
    readStatistics("anna", entry);
    EXPECT_EQ(stats().sumLossTime[2], 35);
    EXPECT_EQ(stats().currentRuleSet, 1);
}

TEST_F(StatisticsTest, HistoryFillsItsSlotsThenDropsTheOldest) {
    stats().currentRuleSet = 1;
    for (int game = 1; game <= 25; ++game) recordGame(entry, game % 2 ? outcomeWon : outcomeLost, game, 10);
    for (int slot = 1; slot <= 25; ++slot) EXPECT_EQ(stats().history[1][slot], slot);
    recordGame(entry, outcomeNewGameAsked, 99, 10);
    EXPECT_EQ(stats().history[1][1], 2);
    EXPECT_EQ(stats().history[1][24], 25);
    EXPECT_EQ(stats().history[1][25], 99);
    EXPECT_EQ(stats().wins[1] + stats().losses[1], 26);
    EXPECT_EQ(stats().totalPoints[1], 25 * 26 / 2 + 99);
    EXPECT_EQ(stats().wins[2] + stats().losses[2], 0);
}

TEST_F(StatisticsTest, TimesOfZeroSecondsCountAsNoTime) {
    stats().currentRuleSet = 1;
    recordGame(entry, outcomeWon, 52, 0);
    EXPECT_EQ(stats().minWinTime[1], 0);
    recordGame(entry, outcomeWon, 52, 30);
    EXPECT_EQ(stats().minWinTime[1], 30); // 0 meant none yet
    recordGame(entry, outcomeWon, 52, 20);
    EXPECT_EQ(stats().minWinTime[1], 20);
    EXPECT_EQ(stats().maxWinTime[1], 30);
    EXPECT_EQ(stats().sumWinTime[1], 50);

    recordGame(entry, outcomeLost, 3, 0);
    EXPECT_EQ(stats().minLossTime[1], 0); // a lost game of 0 seconds is never the minimum
    recordGame(entry, outcomeLost, 3, 40);
    recordGame(entry, outcomeLost, 3, 0);
    EXPECT_EQ(stats().minLossTime[1], 40);
    EXPECT_EQ(stats().maxLossTime[1], 40);
    EXPECT_EQ(stats().sumLossTime[1], 40);
}

TEST_F(StatisticsTest, LevelsRiseToTheMaximumAndFallToZero) {
    stats().currentRuleSet = 2;
    const std::pair<int32_t, int32_t> steps[] = {
        {outcomeLost, 0}, {outcomeWon, 1}, {outcomeWon, 2}, {outcomeWon, 2}, {outcomeNewGameAsked, 1}};
    for (const auto& [outcome, level] : steps) {
        recordGame(entry, outcome, 0, 1);
        EXPECT_EQ(stats().levels[2], level);
    }
    entry.levelMax = 0;
    recordGame(entry, outcomeWon, 0, 1);
    EXPECT_EQ(stats().levels[2], 0);
}

TEST_F(StatisticsTest, UncountedOutcomesChangeNothing) {
    stats().currentRuleSet = 1;
    recordGame(entry, outcomeWon, 10, 5);
    const PatienceStatistics before = stats();
    for (int32_t outcome :
         {0, int(outcomeSavedAndEnded), int(outcomeWonOnNewGame), int(outcomeDescriptionMissing), 7, -1})
        recordGame(entry, outcome, 40, 9);
    EXPECT_EQ(stats().wins, before.wins);
    EXPECT_EQ(stats().losses, before.losses);
    EXPECT_EQ(stats().totalPoints, before.totalPoints);
    EXPECT_EQ(stats().history, before.history);
    EXPECT_EQ(stats().sumWinTime, before.sumWinTime);
}

} // namespace
