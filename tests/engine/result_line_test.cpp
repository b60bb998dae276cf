// The one line the engine answers with: outcome * 65536 + points, CR LF.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "engine_state.h"
#include "main_loop.h"
#include "save_game.h"

namespace {

// endGame ends the process; the child writes its standard output to a file
// that the test reads afterwards.
class EndGameTest : public ::testing::Test {
  protected:
    std::filesystem::path output;
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time from sharing
        // one output file.
        output = std::filesystem::temp_directory_path() / ("end_game_" + std::to_string(::getpid()) + ".out");
        resetEngineState();
    }
    void TearDown() override {
        std::filesystem::remove(output);
        resetEngineState();
    }
    std::string printed() const {
        std::ifstream in(output, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Sets the points, then lets a death-test child point stdout at the file and call endGame;
    // exit code 3 marks a failed redirect, and the test expects code 0.
    void endWith(int32_t outcome, int32_t points) {
        engine.points = points;
        std::string path = output.string();
        EXPECT_EXIT(
            {
                if (std::freopen(path.c_str(), "wb", stdout) == nullptr) std::_Exit(3);
                endGame(outcome);
            },
            ::testing::ExitedWithCode(0), "");
    }
};

TEST_F(EndGameTest, SavedAndEndedPrintsOutcomeThree) {
    endWith(outcomeSavedAndEnded, 0);
    EXPECT_EQ(printed(), " 196608\r\n");
}

TEST_F(EndGameTest, NegativePointsCountAsNone) {
    // Lost is outcome 2, so 2 * 65536 = 131072, and -5 points add nothing.
    endWith(outcomeLost, -5);
    EXPECT_EQ(printed(), " 131072\r\n");
}

TEST_F(EndGameTest, PointsAboveSixteenBitsKeepTheOutcome) {
    // 131071 is 65536 + 65535: the points stop at 65535 instead of carrying into the outcome.
    endWith(outcomeWon, 70000);
    EXPECT_EQ(printed(), " 131071\r\n");
}

TEST_F(EndGameTest, WithoutAnyPileTheEndRulesStillRun) {
    engine.pileCount = 0;
    // Outcome 4 with 3 points gives 4 * 65536 + 3 = 262147.
    endWith(outcomeNewGameAsked, 3);
    EXPECT_EQ(printed(), " 262147\r\n");
}

} // namespace
