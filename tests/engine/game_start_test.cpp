// Game start on the memory backend: table size, unit and card set, window and
// title, card images and backs, resuming and refusing save files, and the
// finishing touches on piles and rule records.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#include "card_images.h"
#include "clock.h"
#include "drawing.h"
#include "engine_state.h"
#include "files.h"
#include "game_start.h"
#include "input.h"
#include "memory_backend.h"
#include "printed_before_exit.h"
#include "random.h"
#include "save_game.h"
#include "screen.h"
#include "screen_button.h"

namespace fs = std::filesystem;

namespace {

// Each card image file gets a colour of its own, so that a slot shows which
// file it was loaded from.
uint32_t colourOfFile(int number) {
    return 0x102000 + static_cast<uint32_t>(number);
}

void writeCardFile(const fs::path& file, int number, int width, int height) {
    plat::Image image = plat::createImage(width, height, colourOfFile(number));
    plat::setImagePixel(image, 1, 0, 0xABCDEF); // a mark near the top left corner
    ASSERT_TRUE(plat::saveBmp(file.string(), image));
}

// A program folder with the card set 40standard, the backs 40standard and
// 40standard_2, a second set 56blau, and the data folders.
class GameStartTest : public ::testing::Test {
  protected:
    fs::path folder;
    fs::path previous;

    void SetUp() override {
        previous = fs::current_path();
        folder =
            fs::temp_directory_path() / ("game_start_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder / "karten" / "40standard");
        fs::create_directories(folder / "karten" / "56blau");
        fs::create_directories(folder / "karten" / "ruecken");
        fs::create_directories(folder / "spiele");
        fs::create_directories(folder / "benutzer" / "anna");
        writeCardFile(folder / "karten" / "40standard" / "leer.bmp", 0, 40, 60);
        const char* suits[] = {"herz", "kreuz", "karo", "pik"};
        for (int i = 0; i < 52; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%s%02d.bmp", suits[i / 13], i % 13 + 2);
            writeCardFile(folder / "karten" / "40standard" / name, i + 1, 40, 60);
        }
        writeCardFile(folder / "karten" / "40standard" / "joker.bmp", 55, 40, 60);
        writeCardFile(folder / "karten" / "ruecken" / "40standard.bmp", 53, 40, 60);
        writeCardFile(folder / "karten" / "ruecken" / "40standard_2.bmp", 54, 40, 60);
        writeCardFile(folder / "karten" / "ruecken" / "40rot.bmp", 60, 40, 60);
        fs::current_path(folder);

        plat::memory::reset();
        plat::memory::setDesktopSize(1280, 1024);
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

    void writeDescription(const std::string& name, const std::string& text) {
        std::ofstream(folder / "spiele" / (name + ".xml"), std::ios::binary) << text;
    }
    fs::path saveFile(const std::string& name) const {
        return folder / "benutzer" / "anna" / (name + ".sav");
    }

    // startGame as main calls it: the patience name set first.
    void start(const std::string& name) {
        engine.patienceName = name;
        startGame(name);
    }
};

TEST_F(GameStartTest, TableSizeFromFenster) {
    struct Case {
        const char* root;
        int32_t columns;
        int32_t rows;
    };
    const Case cases[] = {
        {"<spiel name='t' fenster='20x10'>", 32, 20}, {"<spiel name='t' fenster='200x100'>", 120, 60},
        {"<spiel name='t' fenster='70'>", 70, 60},    {"<spiel name='t'>", 60, 40},
        {"<spiel name='t' fenster=''>", 60, 40},      {"<spiel fenster='45x33' name='t'>", 45, 33},
        {"<spiel name='t' fenster='x'>", 32, 20},
    };
    for (const Case& c : cases) {
        plat::memory::reset();
        resetEngineState();
        engine.unit = 10;
        writeDescription("t", std::string(c.root) + "</spiel>\n");
        start("t");
        EXPECT_EQ(engine.tableColumns, c.columns) << c.root;
        EXPECT_EQ(engine.tableRows, c.rows) << c.root;
        EXPECT_EQ(plat::screenWidth(), (c.columns + 4) * 10) << c.root;
        EXPECT_EQ(plat::screenHeight(), (c.rows + 8) * 10) << c.root;
    }
}

TEST_F(GameStartTest, UnitFollowsTheDesktopAndTheCardSet) {
    struct Case {
        int desktopWidth, desktopHeight;
        int32_t unit;
        const char* set;
        const char* back;
        int32_t expectedUnit;
        const char* expectedSet;
        const char* expectedBack;
    };
    const Case cases[] = {
        {1024, 768, 16, "64blau", "64rot", 14, "56blau", "56standard"}, // set found, back not
        {1024, 768, 16, "64gruen", "64standard", 14, "56standard", "56standard"},
        {1024, 768, 10, "40standard", "40rot", 10, "40standard", "40rot"}, // fits: never raised
        {1920, 1200, 16, "64gruen", "64gruen", 16, "64gruen", "64gruen"},  // fits as it is
        {300, 200, 16, "64blau", "64rot", 10, "40standard", "40rot"},      // too small even for 10
        {1024, 768, 15, "60x", "60x", 14, "56standard", "56standard"},
    };
    writeDescription("t", "<spiel name='t' fenster='60x40'></spiel>");
    for (const Case& c : cases) {
        plat::memory::reset();
        plat::memory::setDesktopSize(c.desktopWidth, c.desktopHeight);
        resetEngineState();
        engine.unit = c.unit;
        engine.cardSetName = c.set;
        engine.cardBackName = c.back;
        start("t");
        EXPECT_EQ(engine.unit, c.expectedUnit) << c.set;
        EXPECT_EQ(engine.cardSetName, c.expectedSet) << c.set;
        EXPECT_EQ(engine.cardBackName, c.expectedBack) << c.set;
        EXPECT_EQ(plat::screenWidth(), 64 * c.expectedUnit) << c.set;
        EXPECT_EQ(plat::screenHeight(), 48 * c.expectedUnit) << c.set;
    }
}

TEST_F(GameStartTest, TitleInLatin1AndScreenInTheTableColour) {
    libraryPalette.backgroundColour = 0x008000;
    writeDescription("t", "<spiel name='Gr\xC3\xB6\xC3\x9F"
                          "e' fenster='40x30'></spiel>");
    start("t");
    EXPECT_EQ(engine.patienceTitle, "Gr\x94\xE1"
                                    "e");
    EXPECT_EQ(plat::memory::windowTitle(), "quendalor - Gr\xC3\xB6\xC3\x9F"
                                           "e");
    EXPECT_EQ(plat::readPixel(0, 5, 5), 0x008000u);
    EXPECT_EQ(plat::drawColour(), 0x000000u);
    EXPECT_EQ(plat::workPage(), 0);
    EXPECT_EQ(plat::visiblePage(), 0);
}

TEST_F(GameStartTest, RootWithoutNameGivesAnEmptyTitle) {
    writeDescription("t", "<spiel></spiel>");
    start("t");
    EXPECT_EQ(plat::memory::windowTitle(), "quendalor - ");
    EXPECT_EQ(engine.tableColumns, 60);
}

TEST_F(GameStartTest, CardImagesBySlot) {
    fs::remove(folder / "karten" / "40standard" / "kreuz05.bmp");
    writeDescription("t", "<spiel name='t'><feld id='a' x='1' y='1'></feld></spiel>");
    start("t");
    for (int slot = 0; slot < 56; ++slot) {
        const plat::Image& image = cardImage(slot);
        ASSERT_EQ(image.width, 40) << slot;
        ASSERT_EQ(image.height, 60) << slot;
        uint32_t expected = slot == 17 ? 0 : colourOfFile(slot); // Kreuz 5 is missing: black
        EXPECT_EQ(plat::imagePixel(image, 5, 5), expected) << slot;
    }
}

// Each image is read when it is first drawn, so that the first frame waits only
// for the cards it shows; the rest are read once it is up.
TEST_F(GameStartTest, CardImagesAreReadOnFirstUseAndTheRestAfterTheFirstFrame) {
    writeDescription("t", "<spiel name='t'><feld id='a' x='1' y='1'></feld></spiel>");
    start("t");
    for (int slot = 0; slot < 56; ++slot) EXPECT_TRUE(engine.cardImages[slot].pixels.empty()) << slot;
    drawCardImage(1, 1, 20, 0);
    EXPECT_EQ(plat::readPixel(plat::workPage(), 15, 15), colourOfFile(20));
    EXPECT_EQ(plat::imagePixel(engine.cardImages[20], 5, 5), colourOfFile(20));
    EXPECT_TRUE(engine.cardImages[21].pixels.empty());
    EXPECT_TRUE(engine.crosswiseImages[20].pixels.empty()); // no pile lies crosswise

    fs::remove(folder / "karten" / "40standard" / "kreuz08.bmp"); // slot 20, read already: stays
    readRemainingCardImages();
    for (int slot = 0; slot < 56; ++slot) {
        EXPECT_EQ(plat::imagePixel(engine.cardImages[slot], 5, 5), colourOfFile(slot)) << slot;
        EXPECT_TRUE(engine.crosswiseImages[slot].pixels.empty()) << slot;
    }
    // Out of range: no image, and nothing read.
    EXPECT_TRUE(cardImage(56).pixels.empty());
    EXPECT_TRUE(crosswiseImage(-1).pixels.empty());
}

// A desktop too small for the player's cards makes the screen set-up choose
// smaller ones, whose images are read.
TEST_F(GameStartTest, CardImagesAreThoseOfTheSetTheDesktopLeaves) {
    plat::memory::setDesktopSize(700, 500);
    engine.unit = 16;
    engine.cardSetName = "64standard";
    engine.cardBackName = "64standard";
    writeDescription("t", "<spiel name='t'><feld id='a' x='1' y='1'></feld></spiel>");
    start("t");
    ASSERT_EQ(engine.unit, 10);
    for (int slot : {0, 1, 52, 53, 54, 55}) {
        EXPECT_EQ(cardImage(slot).width, 40) << slot;
        EXPECT_EQ(cardImage(slot).height, 60) << slot;
        EXPECT_EQ(plat::imagePixel(cardImage(slot), 5, 5), colourOfFile(slot)) << slot;
    }
}

TEST_F(GameStartTest, BackModes) {
    struct Case {
        int32_t mode;
        bool secondDesignExists;
        int first, second;
    };
    const Case cases[] = {
        {0, true, 53, 54}, {1, true, 53, 53}, {2, true, 54, 54}, {0, false, 53, 53}, {2, false, 53, 53}};
    writeDescription("t", "<spiel name='t'><feld id='a' x='1' y='1'></feld></spiel>");
    for (const Case& c : cases) {
        if (!c.secondDesignExists) fs::remove(folder / "karten" / "ruecken" / "40standard_2.bmp");
        plat::memory::reset();
        resetEngineState();
        engine.unit = 10;
        engine.backMode = c.mode;
        start("t");
        EXPECT_EQ(plat::imagePixel(cardImage(53), 5, 5), colourOfFile(c.first)) << c.mode;
        EXPECT_EQ(plat::imagePixel(cardImage(54), 5, 5), colourOfFile(c.second)) << c.mode;
    }
}

// A resumable game: one upright and one crosswise pile, or only crosswise ones.
void buildGameToSave(bool withUprightPile) {
    engine.tableColumns = 44;
    engine.tableRows = 22;
    engine.points = 5;
    engine.stockPile = 1;
    libraryPalette.backgroundColour = 0x123456;
    engine.piles.resize(5);
    engine.pileCount = 3;
    for (int i = 1; i <= 3; ++i) {
        engine.piles[i].flags = flagCrosswise;
        engine.piles[i].id = " p" + std::to_string(i) + " ";
    }
    if (withUprightPile) engine.piles[2].flags = 0;
    engine.piles[1].letter = 0;
    engine.piles[2].letter = 200;
    engine.piles[3].letter = 'Q';
    engine.piles[3].count = 1;
    engine.piles[3].cards[0] = Card{2, 7, 0, 0};
    engine.actionRules.resize(3);
    engine.actionRuleCount = 2;
    engine.actionRules[1].nextOnSuccess = 2;
    engine.actionRules[1].nextOnFailure = 77;
    engine.actionRules[1].successTarget = "anfang"; // not in the file: stays unresolved
    engine.actionRules[2].nextOnSuccess = 2;
    engine.patienceTitle = "Aus der Datei";
}

TEST_F(GameStartTest, ResumeTakesTheSavedGameAndDeletesTheFile) {
    writeDescription("t", "<spiel name='Neu' fenster='60x40'></spiel>");
    engine.patienceName = "t";
    buildGameToSave(true);
    saveGame();
    ASSERT_TRUE(fs::exists(saveFile("t")));

    resetEngineState();
    libraryPalette = enginePalette;
    engine.playerName = "anna";
    engine.unit = 10;
    start("t");
    EXPECT_FALSE(fs::exists(saveFile("t")));
    EXPECT_EQ(engine.tableColumns, 44);
    EXPECT_EQ(engine.tableRows, 22);
    EXPECT_EQ(plat::screenWidth(), 480);
    EXPECT_EQ(plat::screenHeight(), 300);
    EXPECT_EQ(plat::memory::windowTitle(), "quendalor - Aus der Datei");
    EXPECT_EQ(plat::readPixel(0, 3, 3), 0x123456u); // the table colour of the saved game
    EXPECT_EQ(engine.pileCount, 3);
    EXPECT_EQ(engine.undoPiles.size(), 4u);
    EXPECT_EQ(engine.anyPileCrosswise, -1);
    EXPECT_EQ(engine.anyPileUpright, -1);
    EXPECT_EQ(engine.piles[1].letter, 'X');
    EXPECT_EQ(engine.piles[2].letter, 'X');
    EXPECT_EQ(engine.piles[3].letter, 'Q');
    EXPECT_EQ(engine.actionRules[1].nextOnSuccess, 2); // jump indexes kept as read
    EXPECT_EQ(engine.actionRules[1].nextOnFailure, 77);
    EXPECT_EQ(cardImage(1).width, 40);

    // The second start finds no file and begins a new game.
    plat::memory::reset();
    resetEngineState();
    engine.playerName = "anna";
    engine.unit = 10;
    start("t");
    EXPECT_EQ(engine.tableColumns, 60);
    EXPECT_EQ(plat::memory::windowTitle(), "quendalor - Neu");
}

TEST_F(GameStartTest, CrosswiseImagesAreTurnedAndUprightOnesFreed) {
    writeDescription("t", "<spiel name='t'></spiel>");
    engine.patienceName = "t";
    buildGameToSave(false);
    saveGame();
    resetEngineState();
    engine.playerName = "anna";
    engine.unit = 10;
    start("t");
    EXPECT_EQ(engine.anyPileUpright, 0);
    EXPECT_EQ(plat::imagePixel(crosswiseImage(9), 30, 20), colourOfFile(9)); // turned on first use
    readRemainingCardImages(); // as the start does once the first frame is up
    for (int slot = 0; slot < 56; ++slot) {
        EXPECT_TRUE(engine.cardImages[slot].pixels.empty()) << slot;
        const plat::Image& turned = engine.crosswiseImages[slot];
        ASSERT_EQ(turned.width, 60) << slot;
        ASSERT_EQ(turned.height, 40) << slot;
        EXPECT_EQ(plat::imagePixel(turned, 30, 20), colourOfFile(slot)) << slot;
    }
    // Upright (1, 0) goes to (0, 4u - 2): the top edge becomes the left edge.
    EXPECT_EQ(plat::imagePixel(engine.crosswiseImages[7], 0, 38), 0xABCDEFu);
    EXPECT_EQ(plat::imagePixel(engine.crosswiseImages[7], 1, 0), colourOfFile(7));
}

// Save files that are refused: the message, the file gone, a new game.
TEST_F(GameStartTest, RefusedSaveFilesGiveANewGameAfterTheMessage) {
    writeDescription("t", "<spiel name='Neu' fenster='50x30'></spiel>");
    engine.patienceName = "t";
    buildGameToSave(true);
    std::string good = saveGameBytes();
    std::string older = good;
    older[7] = 0x1F;
    older[6] = older[5] = older[4] = static_cast<char>(0xFF); // 0x1FFFFFFF
    std::string damaged = good.substr(0, good.size() - 3);
    for (const std::string& file : {older, damaged, std::string("xy")}) {
        std::ofstream(saveFile("t"), std::ios::binary) << file;
        plat::memory::reset();
        resetEngineState();
        libraryPalette = enginePalette;
        engine.playerName = "anna";
        engine.unit = 10;
        ASSERT_TRUE(plat::memory::loadScript("0 key ENTER\n"));
        start("t");
        EXPECT_FALSE(fs::exists(saveFile("t")));
        EXPECT_FALSE(plat::keyWaiting()); // the message box took the Enter
        EXPECT_EQ(engine.tableColumns, 50);
        EXPECT_EQ(engine.pileCount, 0);
        EXPECT_EQ(plat::memory::windowTitle(), "quendalor - Neu");
    }
}

// A save that another engine is taking right now, or one that cannot be read, is
// not there for this start: a new game without the message, the file left alone.
TEST_F(GameStartTest, ASaveAnotherEngineIsTakingGivesANewGameWithoutAMessage) {
    writeDescription("t", "<spiel name='Neu' fenster='50x30'></spiel>");
    engine.patienceName = "t";
    buildGameToSave(true);
    saveGame();
    int taking = open(saveFile("t").c_str(), O_RDONLY);
    ASSERT_GE(taking, 0);
    ASSERT_EQ(flock(taking, LOCK_EX), 0);
    resetEngineState();
    libraryPalette = enginePalette;
    engine.playerName = "anna";
    engine.unit = 10;
    ASSERT_TRUE(plat::memory::loadScript("0 key ENTER\n"));
    start("t");
    close(taking);
    plat::sleepMs(5);
    EXPECT_TRUE(plat::keyWaiting()); // no message box took the Enter
    EXPECT_TRUE(fs::exists(saveFile("t")));
    EXPECT_EQ(engine.tableColumns, 50);
    EXPECT_EQ(plat::memory::windowTitle(), "quendalor - Neu");
}

// Piles made from a template with a long colour rule: their save grows with every
// rule text a statement could set to that length. Twenty piles start, and their
// game at its fullest is saved and read back.
std::string longTemplateDescription(int piles) {
    std::string text =
        "<spiel name='t'><vorlage id='v'><folgefarbe>" + std::string(400000, 'w') + "</folgefarbe></vorlage>";
    for (int i = 1; i <= piles; ++i) text += "<feld typ='v' id='f" + std::to_string(i) + "' x='1' y='1'/>";
    return text + "</spiel>";
}

TEST_F(GameStartTest, AGameWhoseFullestSaveFitsIsPlayedAndReadBack) {
    writeDescription("t", longTemplateDescription(20));
    start("t");
    ASSERT_EQ(engine.pileCount, 20);
    for (int32_t i = 1; i <= engine.pileCount; ++i) {
        Pile& pile = engine.piles[i];
        for (std::string* text : {&pile.suitRule, &pile.valueRule, &pile.moveRule, &pile.refillFrom,
                                  &pile.insertRule, &pile.autoRule})
            text->assign(400000, 'v');
    }
    saveGame();
    EXPECT_LE(fs::file_size(saveFile("t")), maxSaveFileBytes);
    EXPECT_GT(fs::file_size(saveFile("t")), 20u * 6 * 400000);
    std::string written = saveGameBytes();
    resetEngineState();
    engine.playerName = "anna";
    engine.patienceName = "t";
    ASSERT_EQ(loadSavedGame(), ResumeResult::loaded);
    EXPECT_EQ(saveGameBytes(), written);
}

TEST_F(GameStartTest, WithoutAPlainPlayerNameNoSaveFileIsRead) {
    writeDescription("t", "<spiel name='Neu'></spiel>");
    fs::create_directories(folder / "benutzer" / "..x");
    engine.playerName = "..x";
    std::ofstream(folder / "benutzer" / "..x" / "t.sav", std::ios::binary) << "anything";
    start("t");
    EXPECT_TRUE(fs::exists(folder / "benutzer" / "..x" / "t.sav"));
    EXPECT_EQ(plat::memory::windowTitle(), "quendalor - Neu");
}

// What game start finishes after the loader: reference piles, letters and the
// jump targets of both rule tables.
TEST_F(GameStartTest, ReferencePilesLettersAndJumpTargets) {
    writeDescription("t", R"(<spiel name='t' fenster='60x40'>
<feld id='a' x='1' y='1'></feld>
<feld id='b' x='6' y='1' kuerzel='Z'><folgestart bedingung='belegt'>a</folgestart></feld>
<feld id='c' x='11' y='1'><folgestart bedingung='voll'>fehlt</folgestart></feld>
<feld id='d' x='16' y='1'><folgestart bedingung='frei'>d</folgestart></feld>
<feld id='d' x='21' y='1'></feld>
<aktion id='r1' typ='links'><erfolg>wiederholung</erfolg></aktion>
<aktion id='r2' typ='links'><erfolg>r1</erfolg><misserfolg>ende</misserfolg></aktion>
<aktion id='r3' typ='links'><erfolg>anfang</erfolg><misserfolg>wiederholung</misserfolg></aktion>
<aktion id='r4' typ='links'><erfolg></erfolg><misserfolg>anfang</misserfolg></aktion>
<aktion id='r5' typ='links'><erfolg>naechste</erfolg><misserfolg>r3</misserfolg></aktion>
<aktion id='r6' typ='links'><erfolg>unbekannt</erfolg><misserfolg>unbekannt</misserfolg></aktion>
<beginn id='p1'><erfolg>r1</erfolg></beginn>
<ende id='p2' typ='sieg'><erfolg>ende</erfolg><misserfolg>p1</misserfolg></ende>
</spiel>)");
    start("t");
    ASSERT_EQ(engine.pileCount, 5);
    EXPECT_EQ(engine.piles[2].startSuit, 1);
    EXPECT_EQ(engine.piles[3].startSuit, 0); // names no pile: as the loader left it
    EXPECT_EQ(engine.piles[4].startSuit, 5); // the first other pile of that id, never itself
    EXPECT_EQ(engine.piles[1].letter, 'X');
    EXPECT_EQ(engine.piles[2].letter, 'Z');

    struct Jump {
        int32_t success, failure;
    };
    const Jump actions[] = {{1, 2}, {1, 7}, {1, 3}, {7, 1}, {6, 3}, {0, 0}};
    ASSERT_EQ(engine.actionRuleCount, 6);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(engine.actionRules[i].nextOnSuccess, actions[i - 1].success) << i;
        EXPECT_EQ(engine.actionRules[i].nextOnFailure, actions[i - 1].failure) << i;
    }
    // Targets always point into the record's own table.
    ASSERT_EQ(engine.phaseRuleCount, 2);
    EXPECT_EQ(engine.phaseRules[1].nextOnSuccess, 0);
    EXPECT_EQ(engine.phaseRules[1].nextOnFailure, 2);
    EXPECT_EQ(engine.phaseRules[2].nextOnSuccess, 3);
    EXPECT_EQ(engine.phaseRules[2].nextOnFailure, 1);
}

// The -z seed fixes the deal; right after it the generator is seeded from the
// clock, so later shuffles differ between runs.
TEST_F(GameStartTest, SeedFixesTheDealAndTheClockSeedsWhatFollows) {
    fs::copy_file(fs::path(FIXTURE_DIR) / ".." / ".." / "data" / "spiele" / "klondike.xml",
                  folder / "spiele" / "klondike.xml");
    auto dealWithSeed = [&](double seed) {
        plat::memory::reset();
        plat::memory::setClockStart(5000.25);
        resetEngineState();
        engine.playerName = "anna";
        engine.unit = 10;
        engine.ruleSetNumber = 1;
        plat::seedRandom(seed);
        start("klondike");
        std::vector<Card> cards;
        for (int32_t i = 1; i <= engine.pileCount; ++i)
            for (int c = 0; c < engine.piles[i].count; ++c) cards.push_back(engine.piles[i].cards[c]);
        return cards;
    };
    std::vector<Card> first = dealWithSeed(7);
    ASSERT_GE(first.size(), 52u);
    uint32_t drawAfterStart = plat::randomWord();
    plat::seedRandom(5001);
    EXPECT_EQ(drawAfterStart, plat::randomWord());
    EXPECT_EQ(dealWithSeed(7), first);
    EXPECT_NE(dealWithSeed(8), first);
}

class MissingDescriptionTest : public GameStartTest {
  protected:
    std::string printedBy(const std::string& name) {
        return printedBeforeExit(folder / "stdout.txt", [&] { start(name); });
    }
};

TEST_F(MissingDescriptionTest, NoFilePrintsTheMissingResult) {
    EXPECT_EQ(printedBy("fehlt"), " 393216\r\n");
}

TEST_F(MissingDescriptionTest, NamesThatAreNoPlainNames) {
    writeDescription("t", "<spiel name='t'></spiel>");
    fs::create_directories(folder / "spiele" / "sub");
    std::ofstream(folder / "spiele" / "sub" / "t.xml") << "<spiel name='t'></spiel>";
    for (const char* name : {"", "sub/t", "sub\\t", "../spiele/t", "c:t"})
        EXPECT_EQ(printedBy(name), " 393216\r\n");
}

// Forty such piles could grow a save beyond what the reader takes back.
TEST_F(MissingDescriptionTest, AGameWhoseSaveCouldOutgrowTheReaderIsNotPlayed) {
    writeDescription("t", longTemplateDescription(40));
    EXPECT_EQ(printedBy("t"), " 393216\r\n");
}

TEST_F(MissingDescriptionTest, DescriptionAboveOneMebibyte) {
    std::string big = "<spiel name='t'>" + std::string(1024 * 1024, ' ') + "</spiel>";
    writeDescription("gross", big);
    EXPECT_EQ(printedBy("gross"), " 393216\r\n");
}

} // namespace
