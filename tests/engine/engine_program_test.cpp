// The headless engine as the manager runs it: from a program folder of its own,
// with a script for its input, ending with the result line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "headless_support.h"
#include "image.h"

namespace {

namespace fs = std::filesystem;

// Pointer in, optionally a screenshot of the dealt table, then Esc and a click on the
// menu's first row: the game is given up.
std::string giveUpScript(const std::string& shot = "") {
    std::string script = "0 move 200 200\n";
    if (!shot.empty()) script += "300 screenshot " + shot + "\n";
    return script + "400 key ESC\n500 move 320 250\n600 down 1\n650 up 1\n";
}

class EngineProgramTest : public ::testing::Test {
  protected:
    std::string run(const std::string& arguments, const std::string& script, int& code) {
        return program.run(arguments, script, code);
    }
    FILE* launch(const std::string& arguments, const std::string& script, const std::string& name) {
        return program.launch(arguments, script, name);
    }
    std::string finish(FILE* pipe, int& code) { return program.finish(pipe, code); }
    HeadlessProgram program{"tolvern_run"};
    std::filesystem::path& folder = program.folder;
};

TEST_F(EngineProgramTest, MissingDescriptionEndsWithItsOutcome) {
    int code = -1;
    EXPECT_EQ(run("gibtsnicht -z 1", "", code), " 393216\r\n");
    EXPECT_EQ(code, 0);
}

// Esc opens the game menu at the lower right corner; its first row gives up.
TEST_F(EngineProgramTest, GivingUpThroughTheMenuEndsAsLost) {
    int code = -1;
    EXPECT_EQ(run("klondike -r 1 -z 42", giveUpScript(), code), " 131072\r\n");
    EXPECT_EQ(code, 0);
}

TEST_F(EngineProgramTest, PlayerSettingsColourTheTable) {
    fs::create_directories(folder / "benutzer" / "anna");
    std::ofstream(folder / "benutzer" / "anna" / "einstellung")
        << "40standard\r\n40standard 1\r\n 0\r\n 0\r\n&h008000\r\n";
    const std::string shot = (folder / "table.bmp").string();
    int code = -1;
    EXPECT_EQ(run("klondike -n anna -r 1 -z 42", giveUpScript(shot), code), " 131072\r\n");
    plat::Image table = plat::createImage(410, 420, 0);
    ASSERT_TRUE(plat::loadBmp(shot, table));
    EXPECT_EQ(plat::imagePixel(table, 155, 340), 0x008000u); // between two rows, above the status bar
}

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(EngineProgramTest, TheSeedFixesTheDeal) {
    auto dealtTable = [&](const std::string& seed) {
        const fs::path shot = folder / ("deal" + seed + ".bmp");
        int code = -1;
        EXPECT_EQ(run("klondike -r 1 -z " + seed, giveUpScript(shot.string()), code), " 131072\r\n");
        return fileBytes(shot);
    };
    std::string first = dealtTable("42");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(dealtTable("42"), first);
    EXPECT_NE(dealtTable("43"), first);
}

// Two engines started together for one player and patience while a save exists:
// one resumes it, the other deals anew. Neither shows a message (which would take
// the Esc), so both give up through the menu as their scripts say.
TEST_F(EngineProgramTest, OfTwoEnginesStartedTogetherOneResumesTheOtherDealsAnew) {
    fs::create_directories(folder / "benutzer" / "anna");
    const fs::path save = folder / "benutzer" / "anna" / "klondike.sav";
    const std::string saveByTheMenu = "0 move 200 200\n400 key ESC\n500 move 320 280\n600 down 1\n650 up 1\n";
    auto dealtTable = [&](const std::string& seed) {
        const fs::path shot = folder / ("deal" + seed + ".bmp");
        int code = -1;
        EXPECT_EQ(run("klondike -r 1 -z " + seed, giveUpScript(shot.string()), code), " 131072\r\n");
        return fileBytes(shot);
    };
    const std::string deal42 = dealtTable("42"), deal43 = dealtTable("43");
    ASSERT_FALSE(deal42.empty());
    ASSERT_NE(deal42, deal43);

    for (int round = 0; round < 3; ++round) {
        int code = -1;
        ASSERT_EQ(run("klondike -n anna -r 1 -z 42", saveByTheMenu, code), " 196608\r\n");
        ASSERT_TRUE(fs::exists(save));
        std::string shots[2];
        FILE* engines[2];
        for (int k = 0; k < 2; ++k) {
            shots[k] = (folder / ("engine" + std::to_string(k) + ".bmp")).string();
            engines[k] =
                launch("klondike -n anna -r 1 -z 43", giveUpScript(shots[k]), "script" + std::to_string(k));
        }
        for (FILE* engine : engines) {
            int code = -1;
            EXPECT_EQ(finish(engine, code), " 131072\r\n");
        }
        std::string first = fileBytes(shots[0]), second = fileBytes(shots[1]);
        EXPECT_TRUE((first == deal42 && second == deal43) || (first == deal43 && second == deal42)) << round;
        EXPECT_FALSE(fs::exists(save));
        for (auto& entry : fs::directory_iterator(folder / "benutzer" / "anna"))
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    }
}

} // namespace
