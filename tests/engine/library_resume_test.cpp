// A saved game of every shipped patience and rule set resumes as it was
// saved: dealt, saved, resumed and saved again, the two save files are the
// same byte for byte. The game start rules run after a resume too, so a rule
// that deals must see that the deal has been done.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "engine_start_support.h"
#include "engine_state.h"
#include "memory_backend.h"
#include "rules.h"
#include "save_game.h"

#include "library_support.h"

namespace fs = std::filesystem;

namespace {

// The player's data folder of its own, holding the shipped descriptions; the
// card images come from the staged program folder, the current folder.
class LibraryResume : public ::testing::TestWithParam<ShippedRuleSet> {
  protected:
    void SetUp() override {
        home = fs::current_path();
        data = fs::temp_directory_path() / ("library_resume_" + std::to_string(::getpid()));
        fs::remove_all(data);
        fs::create_directories(data / "benutzer" / "anna");
        fs::create_directory_symlink(fs::absolute(shippedFolder()), data / "spiele");
        fs::current_path(STAGE_DIR);
    }
    void TearDown() override {
        plat::memory::reset();
        resetEngineState();
        fs::current_path(home);
        fs::remove_all(data);
    }

    // The engine's start as main runs it for the player "anna": a new game or
    // the saved one, the table drawn, then the game start rules.
    void startAsMainDoes(const ShippedRuleSet& game) {
        startEngineOn(game.name, game.ruleSet, 4711, {data.string() + "/", "anna"});
        CardPosition target;
        if (engine.pileCount >= 1) target = {1, 0, engine.piles[1].cards[0]};
        CardPosition source;
        runRules(eventGameStart, target, source, -1);
    }

    // Saves the game as the menu does and returns the file's bytes.
    std::string saved() {
        saveGame();
        fs::path file = data / "benutzer" / "anna" / (engine.patienceName + ".sav");
        std::ifstream in(file, std::ios::binary);
        EXPECT_TRUE(in.good()) << file;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path home;
    fs::path data;
};

TEST_P(LibraryResume, SaveResumeSaveGivesTheSameFile) {
    const ShippedRuleSet& game = GetParam();
    startAsMainDoes(game);
    const std::string dealt = saved();
    ASSERT_GT(dealt.size(), 80u);

    startAsMainDoes(game);
    EXPECT_FALSE(fs::exists(data / "benutzer" / "anna" / (game.name + ".sav"))) << "not resumed";
    const std::string resumed = saved();
    ASSERT_EQ(resumed.size(), dealt.size()) << game.name << " " << game.ruleSet;
    size_t first = 0;
    while (first < dealt.size() && dealt[first] == resumed[first]) ++first;
    EXPECT_EQ(first, dealt.size()) << game.name << " rule set " << game.ruleSet
                                   << ": the files differ from byte " << first;
}

INSTANTIATE_TEST_SUITE_P(Shipped, LibraryResume, ::testing::ValuesIn(shippedRuleSets()), shippedCaseName);

} // namespace
