/*
 * Checks the engine's start-up and round loop on the in-memory screen, driven by a scripted input
 * queue with a virtual clock. It covers the built-in pile kinds and their slots, the menu corner's
 * hit test, what each menu result does to the pending key and the animation switch, and the single
 * undo behind backspace. Results that end the game leave the process with exit code 0 and a result
 * line on standard output, so they are watched through death tests. The screenshot aid runs in a
 * temporary working folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "clock.h"
#include "engine_state.h"
#include "input.h"
#include "main_loop.h"
#include "memory_backend.h"
#include "screen.h"
#include "screen_button.h"

namespace {

namespace fs = std::filesystem;

Card card(int suit, int value) {
    Card c;
    c.suit = static_cast<uint8_t>(suit);
    c.value = static_cast<int8_t>(value);
    return c;
}

// Slot 0 stays unused, so seven kinds fill a vector of eight and slot n holds entry n-1 of the
// table below.
TEST(BuiltInTemplatesTest, SevenKindsInSlotOrder) {
    resetEngineState();
    createBuiltInTemplates();
    ASSERT_EQ(engine.templateCount, 7);
    ASSERT_EQ(engine.pileTemplates.size(), 8u);
    const struct {
        const char* id;
        char letter;
    } kinds[] = {{"stapel", 'X'}, {"stock", 'S'},  {"abwurf", 'A'}, {"grund", 'G'},
                 {"hilf", 'H'},   {"keller", 'K'}, {"reserve", 'R'}};
    for (int slot = 1; slot <= 7; ++slot) {
        const Pile& pile = engine.pileTemplates[static_cast<size_t>(slot)].pile;
        EXPECT_EQ(pile.id, kinds[slot - 1].id);
        EXPECT_EQ(pile.letter, kinds[slot - 1].letter) << pile.id;
        EXPECT_EQ(pile.visible, 209) << pile.id;
        EXPECT_EQ(pile.visibleAtLoad, 209) << pile.id;
        EXPECT_EQ(engine.pileTemplates[static_cast<size_t>(slot)].nodeCount, 0);
    }
    // Of the checked kinds, only grund carries the auto-target flag and only keller has a capacity
    // of 1 and a start suit of -1.
    const Pile& grund = engine.pileTemplates[4].pile;
    EXPECT_EQ(grund.flags, flagAutoTarget);
    EXPECT_EQ(grund.autoRule, "");
    const Pile& keller = engine.pileTemplates[6].pile;
    EXPECT_EQ(keller.capacity, 1);
    EXPECT_EQ(keller.startSuit, -1);
    EXPECT_EQ(keller.startValue, 0);
    EXPECT_EQ(keller.flags, 0u);
    for (int slot : {1, 2, 3, 5, 7}) {
        const Pile& plain = engine.pileTemplates[static_cast<size_t>(slot)].pile;
        EXPECT_EQ(plain.flags, 0u) << plain.id;
        EXPECT_EQ(plain.capacity, 0) << plain.id;
        EXPECT_EQ(plain.startSuit, 0) << plain.id;
    }
}

// A table of 30 x 20 units of 10 pixels on the memory screen, with three piles
// kept off the table so that redraws stay simple.
class MainLoopTest : public ::testing::Test {
  protected:
    // Pile records get grid positions of -1, which keeps them off the table; the script must be
    // loaded after this set-up, because the memory backend is reset here.
    void SetUp() override {
        resetEngineState();
        libraryPalette = enginePalette;
        plat::memory::reset();
        engine.unit = 10;
        ASSERT_TRUE(plat::openScreen(340, 280, 35));
        engine.pileCount = 3;
        engine.piles.assign(5, Pile{});
        engine.undoPiles.assign(4, Pile{});
        for (Pile& p : engine.piles) p.gridX = p.gridY = -1;
        engine.hitMap.assign(34, std::vector<CardPosition>(26));
    }
    void TearDown() override { plat::memory::reset(); }
    void script(const std::string& text) { ASSERT_TRUE(plat::memory::loadScript(text)); }
};

// Traced: (296, 262) lies just past both bounds and counts; (295, 262) and (296, 261) each sit on
// a bound and do not; buttons 2 and 3 never count, even inside the corner.
TEST_F(MainLoopTest, MenuCorner) {
    // x > (30 + 2) * 10 - 25 = 295, y > (20 + 6) * 10 + 1 = 261, left button only.
    const struct {
        int buttons;
        int x;
        int y;
        bool corner;
    } cases[] = {{1, 296, 262, true},  {1, 339, 279, true},  {1, 295, 262, false}, {1, 296, 261, false},
                 {2, 300, 270, false}, {3, 300, 270, false}, {1, 100, 270, false}, {-1, -1, -1, false}};
    for (const auto& c : cases) EXPECT_EQ(inMenuCorner(c.buttons, c.x, c.y), c.corner) << c.x << "," << c.y;
}

// Result 5 queues a backspace, 7 queues "h" and -1 the window close key; result 6 flips animation
// from -1 to 0, and the lines after the loop show it flips 0 back to -1; the other results leave
// both untouched.
TEST_F(MainLoopTest, MenuResultsThatStayInTheGame) {
    const struct {
        int32_t result;
        std::string key;
        int32_t animation;
    } cases[] = {{5, "\b", -1}, {6, "", 0},  {7, "h", -1}, {-1, plat::windowCloseKey, -1},
                 {0, "", -1},   {4, "", -1}, {8, "", -1},  {2, "", -1}}; // 2: no player name
    for (const auto& c : cases) {
        engine.animationOn = -1;
        RoundInput input{1, 1, 0, ""};
        actOnMenuResult(c.result, input);
        EXPECT_EQ(input.key, c.key) << c.result;
        EXPECT_EQ(engine.animationOn, c.animation) << c.result;
    }
    engine.animationOn = 0;
    RoundInput input;
    actOnMenuResult(6, input);
    EXPECT_EQ(engine.animationOn, -1);
}

// The game ends through the result line on standard output; the death test
// sends standard output to standard error to see it.
void endByMenu(int32_t result, const std::string& player) {
    // EXPECT_EXIT matches standard error, so standard output is joined to it first; a result that
    // keeps the game going returns here, prints "still playing" and exits with 3, a code no ending
    // result uses.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    engine.playerName = player;
    RoundInput input;
    actOnMenuResult(result, input);
    std::fprintf(stderr, "still playing\n");
    std::exit(3);
}

// The third pattern is not anchored at its start, so only the end of that line is checked.
TEST_F(MainLoopTest, MenuResultsThatEndTheGame) {
    EXPECT_EXIT(endByMenu(1, ""), ::testing::ExitedWithCode(0), "^ 131072\r\n$");
    EXPECT_EXIT(endByMenu(2, "anna"), ::testing::ExitedWithCode(0), "^ 262144\r\n$");
    EXPECT_EXIT(endByMenu(3, ""), ::testing::ExitedWithCode(0), " 196608\r\n$");
    EXPECT_EXIT(endByMenu(2, ""), ::testing::ExitedWithCode(3), "still playing");
}

void playOneRound() {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    mainLoopRound();
    std::fprintf(stderr, "round over\n");
    std::exit(3);
}

// The game ends once points reach or pass the maximum: 10 and 12 of 10 both end it, with the
// printed value two higher for 12, while 9 plays on; a maximum of 0 ends nothing, even with 5
// points.
TEST_F(MainLoopTest, ReachingTheMaximumWins) {
    script("0 move 100 100\n");
    engine.pointsMax = 10;
    engine.points = 10;
    EXPECT_EXIT(playOneRound(), ::testing::ExitedWithCode(0), "^ 65546\r\n$");
    engine.points = 12;
    EXPECT_EXIT(playOneRound(), ::testing::ExitedWithCode(0), "^ 65548\r\n$");
    engine.points = 9;
    EXPECT_EXIT(playOneRound(), ::testing::ExitedWithCode(3), "round over");
    engine.pointsMax = 0;
    engine.points = 5;
    EXPECT_EXIT(playOneRound(), ::testing::ExitedWithCode(3), "round over");
}

// The clock must reach 60 ms, the time of the right button's release, so the round waited inside
// the menu; the key queue is empty afterwards.
TEST_F(MainLoopTest, EscapeOpensTheMenuAndTheRightButtonLeavesIt) {
    script("0 move 100 100\n0 key ESC\n50 down 2\n60 up 2\n");
    mainLoopRound();
    EXPECT_GE(plat::memory::virtualMs(), 60); // waited in the menu, then for the button
    EXPECT_EQ(engine.animationOn, -1);
    EXPECT_FALSE(plat::keyWaiting());
}

TEST_F(MainLoopTest, ClickInTheMenuCornerOpensTheMenu) {
    script("0 move 300 270\n0 down 1\n5 up 1\n50 down 2\n60 up 2\n");
    mainLoopRound();
    EXPECT_GE(plat::memory::virtualMs(), 60);
}

// Same script as the corner test but clicked at x 100: the round is over before the right click at
// 50 ms.
TEST_F(MainLoopTest, ClickElsewhereOnTheStatusBarOpensNoMenu) {
    script("0 move 100 270\n0 down 1\n5 up 1\n50 down 2\n60 up 2\n");
    mainLoopRound();
    EXPECT_LT(plat::memory::virtualMs(), 50);
}

// A round with only a mouse move advances the virtual clock by exactly 1 ms.
TEST_F(MainLoopTest, IdleRoundSleepsOneMillisecond) {
    script("0 move 100 100\n");
    mainLoopRound();
    EXPECT_GE(plat::memory::virtualMs(), 1);
    EXPECT_LT(plat::memory::virtualMs(), 2);
}

// Undo copies each undo record back: pile 2 regains its card, pile 3 takes its copy's count of 0,
// and the undo switch and stop flags are cleared.
TEST_F(MainLoopTest, BackspaceUndoesOnce) {
    engine.undoPiles[2].cards[0] = card(1, 5);
    engine.undoPiles[2].count = 1;
    engine.undoPiles[2].gridX = engine.undoPiles[2].gridY = -1;
    engine.piles[2].count = 0;
    engine.piles[3].cards[0] = card(2, 7);
    engine.piles[3].count = 1;
    engine.undoAvailable = 1;
    engine.stopFlags = 0x20;
    script("0 move 100 100\n0 key BS\n10 key BS\n");
    mainLoopRound();
    EXPECT_EQ(engine.piles[2].count, 1);
    EXPECT_EQ(engine.piles[2].cards[0], card(1, 5));
    EXPECT_EQ(engine.piles[3].count, 0);
    EXPECT_EQ(engine.undoAvailable, 0);
    EXPECT_EQ(engine.stopFlags, 0);

    engine.piles[2].count = 0;
    engine.stopFlags = 0x40;
    // Moves the virtual clock past the second backspace at 10 ms, so the next round reads it,
    // finds no undo left and leaves even the stop flags alone.
    plat::sleepMs(20);
    mainLoopRound(); // no copy left: nothing happens
    EXPECT_EQ(engine.piles[2].count, 0);
    EXPECT_EQ(engine.stopFlags, 0x40);
}

// actOnMenuResult only queues the backspace; the undo itself is called by hand here.
TEST_F(MainLoopTest, MenuRowUndoActsAsBackspace) {
    engine.undoPiles[1].count = 2;
    engine.undoPiles[1].gridX = engine.undoPiles[1].gridY = -1;
    engine.undoAvailable = 1;
    RoundInput input;
    actOnMenuResult(5, input);
    EXPECT_EQ(input.key, "\b");
    undoMove();
    EXPECT_EQ(engine.piles[1].count, 2);
}

class ScreenshotAidTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetEngineState();
        previous = fs::current_path();
        // The process id keeps parallel runs apart; removing first starts from an empty folder.
        folder = fs::temp_directory_path() / ("tolvern_shot_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::current_path(folder);
    }
    // The working folder is restored before the temporary folder is removed.
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(folder);
    }
    fs::path previous;
    fs::path folder;
};

// Without a 0_screenshots folder the aid writes nothing and creates no folder; with it, 0_info
// holds the name, columns and rows, each ended by CR LF, the numbers with a leading space.
TEST_F(ScreenshotAidTest, WritesTheInfoFileWhenTheFolderExists) {
    engine.patienceName = "klondike";
    engine.tableColumns = 42;
    engine.tableRows = 24;
    screenshotAid();
    EXPECT_FALSE(fs::exists(folder / "0_screenshots"));
    fs::create_directories(folder / "0_screenshots");
    screenshotAid();
    std::ifstream in(folder / "0_screenshots" / "0_info", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "klondike\r\n 42\r\n 24\r\n");
}

} // namespace
