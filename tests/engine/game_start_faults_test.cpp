// Game start with odd files and hostile descriptions: things that are no
// regular file, a description that asks for more memory than any patience
// needs, names from the settings file that are no plain names, and the
// rule-set prompt after a refused save file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "card_images.h"
#include "command_line.h"
#include "engine_state.h"
#include "game_start.h"
#include "image.h"
#include "memory_backend.h"
#include "printed_before_exit.h"
#include "save_game.h"
#include "screen.h"
#include "screen_button.h"

namespace fs = std::filesystem;

namespace {

class GameStartFaultsTest : public ::testing::Test {
  protected:
    fs::path folder;
    fs::path previous;

    void SetUp() override {
        previous = fs::current_path();
        folder =
            fs::temp_directory_path() / ("game_start_faults_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "karten" / "40standard");
        fs::create_directories(folder / "karten" / "ruecken");
        fs::create_directories(folder / "spiele");
        fs::create_directories(folder / "benutzer" / "anna");
        fs::current_path(folder);
        plat::memory::reset();
        resetEngineState();
        libraryPalette = enginePalette;
        engine.playerName = "anna";
        engine.unit = 10;
    }
    void TearDown() override {
        plat::memory::reset();
        resetEngineState();
        libraryPalette = enginePalette;
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    fs::path description(const std::string& name) const { return folder / "spiele" / (name + ".xml"); }
    void writeDescription(const std::string& name, const std::string& text) const {
        std::ofstream(description(name), std::ios::binary) << text;
    }
    void start(const std::string& name) {
        engine.patienceName = name;
        startGame(name);
    }
    // What a start prints before it ends the process with code 0.
    std::string printedBy(const std::string& name) {
        return printedBeforeExit(folder / "stdout.txt", [&] { start(name); });
    }
};

// Each would once open a game or wait for ever: an empty 60 x 40 game from a
// folder, a read without end from /dev/zero, an open that waits for a writer.
TEST_F(GameStartFaultsTest, NoRegularDescriptionIsAMissingOne) {
    fs::create_directory(description("ordner"));
    fs::create_symlink("/dev/zero", description("null"));
    ASSERT_EQ(mkfifo(description("fifo").c_str(), 0600), 0);
    fs::create_symlink(description("fifo"), description("zur-fifo"));
    for (const char* name : {"ordner", "null", "fifo", "zur-fifo"})
        EXPECT_EQ(printedBy(name), " 393216\r\n") << name;
}

// One template of 900,000 characters named by 6,000 piles: about 5 GB if each
// pile kept its own copy. The start refuses it as it refuses an unreadable file.
TEST_F(GameStartFaultsTest, ATemplateTextCopiedIntoThousandsOfPilesIsRefused) {
    std::string text = "<spiel name='bombe'><karten>52</karten><vorlage id='v'><folgefarbe>" +
                       std::string(900000, 'x') + "</folgefarbe></vorlage>";
    for (int i = 0; i < 6000; ++i) text += "<feld typ='v'/>";
    writeDescription("bombe", text + "</spiel>");
    ASSERT_LT(fs::file_size(description("bombe")), 1024u * 1024u);
    EXPECT_EQ(printedBy("bombe"), " 393216\r\n");
}

TEST_F(GameStartFaultsTest, ManyPilesOfAnOrdinaryTemplateStillLoad) {
    std::string text =
        "<spiel name='viele'><karten>52</karten><vorlage id='v'><folgefarbe>wechsel</folgefarbe></vorlage>";
    for (int i = 0; i < 2000; ++i) text += "<feld typ='v'/>";
    writeDescription("viele", text + "</spiel>");
    start("viele");
    EXPECT_EQ(engine.pileCount, 2000);
    EXPECT_EQ(engine.piles[2000].suitRule, "wechsel");
}

// A FIFO or a device in an image's place is a missing image: black, and the
// start goes on at once.
TEST_F(GameStartFaultsTest, CardImagesThatAreNoFilesStayBlack) {
    writeDescription("t", "<spiel name='t'><feld x='1' y='1'/></spiel>");
    ASSERT_EQ(mkfifo((folder / "karten" / "40standard" / "leer.bmp").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "karten" / "ruecken" / "40standard.bmp");
    start("t");
    EXPECT_EQ(plat::imagePixel(cardImage(0), 5, 5), 0u);
    EXPECT_EQ(plat::imagePixel(cardImage(53), 5, 5), 0u);
    EXPECT_EQ(cardImage(53).width, 40);
}

// Set and back names become paths; one that is no plain name is a set that
// does not exist, and the standard set of the card width takes its place.
TEST_F(GameStartFaultsTest, SettingsNamesThatAreNoPlainNamesGiveTheStandardSet) {
    writeDescription("t", "<spiel name='t'></spiel>");
    std::ofstream(folder / "benutzer" / "anna" / "einstellung")
        << "../../../../etc\r\n..\\..\\x 1\r\n 0\r\n 0\r\n&hFFDD55\r\n";
    readSettingsFile();
    ASSERT_EQ(engine.cardSetName, "../../../../etc");
    start("t");
    EXPECT_EQ(engine.cardSetName, "40standard");
    EXPECT_EQ(engine.cardBackName, "40standard");
    EXPECT_EQ(engine.backMode, 1);
}

TEST_F(GameStartFaultsTest, TheDotIsNoPlayerName) {
    EXPECT_FALSE(isPlainName("."));
    EXPECT_FALSE(isPlainName(".anna")); // hidden, as the manager never lists it
    engine.playerName = ".";
    engine.patienceName = "t";
    EXPECT_EQ(saveGamePath(), "");
    EXPECT_EQ(settingsFilePath("."), "");
}

// The prompt of a description with two rule sets, shown after the message
// about a refused save file, is drawn as without it: white on black.
TEST_F(GameStartFaultsTest, TheRuleSetPromptAfterARefusedSaveFileIsWhite) {
    writeDescription("t", "<spiel name='t'><regelwerk><regel id='a'>Regel A</regel>"
                          "<regel id='b'>Regel B</regel></regelwerk></spiel>");
    auto promptPixels = [&](bool refusedSave) {
        plat::memory::reset();
        resetEngineState();
        libraryPalette = enginePalette;
        engine.playerName = "anna";
        engine.unit = 10;
        if (refusedSave) std::ofstream(folder / "benutzer" / "anna" / "t.sav", std::ios::binary) << "xy";
        std::string shot = (folder / (refusedSave ? "refused.bmp" : "plain.bmp")).string();
        if (!refusedSave) plat::setDrawColour(0xFFFFFF); // as at the program's start
        // Enter closes the message; the screenshot shows the prompt; "1" answers it.
        EXPECT_TRUE(plat::memory::loadScript("0 key ENTER\n100 screenshot " + shot + "\n200 key 1\n"));
        start("t");
        plat::Image picture = plat::createImage(plat::screenWidth(), plat::screenHeight(), 0);
        EXPECT_TRUE(plat::loadBmp(shot, picture));
        int white = 0;
        for (int y = 0; y < 8 * 8; ++y) // the prompt's first rows
            for (int x = 0; x < picture.width; ++x) white += plat::imagePixel(picture, x, y) == 0xFFFFFF;
        return white;
    };
    int plain = promptPixels(false);
    EXPECT_GT(plain, 100);
    EXPECT_EQ(promptPixels(true), plain);
    plat::setDrawColour(0x000000); // a colour left black by whatever ran before
    EXPECT_EQ(promptPixels(true), plain);
}

} // namespace
