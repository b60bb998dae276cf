/*
 * Drives the input layer through the memory backend's event script. Each script line is a
 * virtual-millisecond stamp, an event name and its arguments, and an event takes effect only once
 * the virtual clock reaches its stamp. In these tests the clock moves through sleepMs, polls such
 * as inkey and getMouse, and inputRoundPause, so exact timings are checked without real waiting.
 * The tests cover key encoding and the fifteen-key queue, mouse state and its -1 values outside
 * the window or without focus, the sleep rules, and the exit codes when the script runs out or
 * cannot be used. They also cover loading the script and the desktop size from the environment.
 */
#include "platform_fixture.h"

#include <fstream>

#include "backend.h"
#include "clock.h"
#include "input.h"

using namespace plat;

using InputTest = PlatformTest;

namespace {

// Polls (1 ms apart) until a key arrives; "" after 100 polls.
std::string nextKey() {
    // The 100 polls cover about 100 ms of virtual time, plus the 10 µs each poll adds.
    for (int i = 0; i < 100; ++i) {
        std::string key = inkey();
        if (!key.empty()) return key;
        sleepMs(1);
    }
    return "";
}

} // namespace

TEST_F(InputTest, KeysArriveAsOneByteOr255AndAScanCode) {
    // The line "1 key  " carries a single space as its key, which is expected back as " ".
    ASSERT_TRUE(memory::loadScript("# keys\n"
                                   "1 key a\n"
                                   "1 key A\n"
                                   "1 key  \n"
                                   "1 key ENTER\n"
                                   "1 key ESC\n"
                                   "1 key BS\n"
                                   "1 key TAB\n"
                                   "1 key 255 H\n"
                                   "1 key 255 P\n"
                                   "1 close\n"));
    // At the start nothing has arrived yet, since the first event is stamped 1.
    EXPECT_EQ(inkey(), "");
    // Named keys arrive as their control bytes, and two-byte keys start with byte 255 followed by
    // the scan-code letter; closing the window arrives as such a key too.
    std::string expected[] = {"a", "A", " ", "\r", "\x1b", "\b", "\t", "\xffH", "\xffP", windowCloseKey};
    for (const auto& key : expected) EXPECT_EQ(nextKey(), key);
    EXPECT_EQ(inkey(), "");
    EXPECT_EQ(windowCloseKey, std::string("\xff") + "k");
}

TEST_F(InputTest, AtMostFifteenKeysWait) {
    std::string script;
    // Twenty keys are all stamped 5 ms, and only the first fifteen are expected afterwards, so
    // keys beyond the queue's fifteen places are dropped, not delayed.
    for (int i = 0; i < 20; ++i) script += "5 key " + std::string(1, char('a' + i)) + "\n";
    ASSERT_TRUE(memory::loadScript(script));
    sleepMs(10);
    std::string got;
    while (keyWaiting()) got += inkey();
    // keyWaiting turns false once the queue is empty, so got holds exactly what was queued.
    EXPECT_EQ(got, "abcdefghijklmno");
}

TEST_F(InputTest, KeysTakeEffectWhenTheVirtualClockReachesThem) {
    ASSERT_TRUE(memory::loadScript("50 key x\n"));
    // At about 40 ms the key stamped 50 is not yet due, and the next 20 ms bring the clock to
    // about 60 ms, past its stamp.
    sleepMs(40);
    EXPECT_EQ(inkey(), "");
    sleepMs(20);
    EXPECT_EQ(inkey(), "x");
}

TEST_F(InputTest, MouseButtonsPositionAndWheel) {
    openScreen(200, 100, 10);
    ASSERT_TRUE(memory::loadScript("1 move 10 20\n"
                                   "2 down 1\n"
                                   "3 down 4\n"
                                   "4 wheel +3\n"
                                   "5 wheel -1\n"
                                   "6 up 1\n"
                                   "6 up 4\n"
                                   "7 down 2\n"));
    // After about 2 ms only the move and the press of button 1 have arrived. The button number is
    // its bit value, so buttons 1 and 4 held read 5, and the wheel count +3 - 1 gives 2.
    sleepMs(2);
    MouseState m = getMouse();
    EXPECT_EQ(m.x, 10);
    EXPECT_EQ(m.y, 20);
    EXPECT_EQ(m.buttons, 1);
    EXPECT_EQ(m.wheel, 0);
    sleepMs(3);
    m = getMouse();
    EXPECT_EQ(m.buttons, 5);
    EXPECT_EQ(m.wheel, 2); // a running count: up adds, down subtracts
    // By 7 ms buttons 1 and 4 are up and 2 is down, and reading the wheel does not reset its
    // running count.
    sleepMs(2);
    EXPECT_EQ(getMouse().buttons, 2);
    EXPECT_EQ(getMouse().wheel, 2);
}

TEST_F(InputTest, OutsideTheWindowEverythingReadsMinusOne) {
    openScreen(200, 100, 10);
    // The window is 200 wide. The pointer is inside with button 1 held, leaves at 2 ms, then moves
    // to x 200, one past the last column, and still reads outside. At 4 ms it moves to (199, 99),
    // the last pixel inside, where button 1 still reads held across the leave.
    ASSERT_TRUE(memory::loadScript("1 move 10 20\n1 down 1\n2 leave\n3 move 200 50\n4 move 199 99\n"));
    struct Case {
        int ms;
        bool inside;
    } cases[] = {{1, true}, {1, false}, {1, false}, {1, true}};
    for (const auto& c : cases) {
        sleepMs(c.ms);
        MouseState m = getMouse();
        if (c.inside) {
            EXPECT_GE(m.x, 0);
            EXPECT_EQ(m.buttons, 1);
        } else {
            EXPECT_EQ(m.x, -1);
            EXPECT_EQ(m.y, -1);
            EXPECT_EQ(m.wheel, -1);
            EXPECT_EQ(m.buttons, -1);
        }
    }
}

TEST_F(InputTest, APressAndItsReleaseInOnePollAreSeenOnTwoPolls) {
    openScreen(200, 100, 10);
    ASSERT_TRUE(memory::loadScript("1 move 5 5\n2 down 1\n3 up 1\n"));
    // The press at 2 ms and the release at 3 ms both arrive before the first poll, yet the press
    // is reported once before the release is seen.
    sleepMs(5);
    EXPECT_EQ(getMouse().buttons, 1);
    EXPECT_EQ(getMouse().buttons, 0);
}

TEST_F(InputTest, SleepRules) {
    ASSERT_TRUE(memory::loadScript("250 key q\n1000 key w\n"));
    double start = memory::virtualMs();
    sleepMs(0);
    sleepMs(-5);
    EXPECT_LT(memory::virtualMs() - start, 1.0); // no pause
    sleepMs(50);
    EXPECT_GE(memory::virtualMs() - start, 50.0);
    sleepMs(500); // ends early at the key's stamp, which stays queued
    EXPECT_NEAR(memory::virtualMs(), 250.0, 1.0);
    EXPECT_TRUE(keyWaiting());
    sleepMs(100); // a key already waiting ends it at once
    EXPECT_NEAR(memory::virtualMs(), 250.0, 1.0);
    EXPECT_EQ(inkey(), "q");
    sleepMs(-1); // until a key
    EXPECT_NEAR(memory::virtualMs(), 1000.0, 1.0);
    EXPECT_EQ(inkey(), "w");
}

TEST_F(InputTest, ShortSleepsDoNotEndOnAKey) {
    ASSERT_TRUE(memory::loadScript("10 key q\n"));
    // The 99 ms sleep runs its full length although a key arrives at 10 ms, while the 500 ms sleep
    // in SleepRules ended at one, so ending early on a key depends on the sleep's length.
    sleepMs(99);
    EXPECT_GE(memory::virtualMs(), 99.0);
    EXPECT_EQ(inkey(), "q");
}

TEST_F(InputTest, EveryPollMovesTheClockByTenMicroseconds) {
    double start = memory::virtualMs();
    for (int i = 0; i < 1000; ++i) getMouse();
    // 1000 polls at 10 µs each make 10 ms.
    EXPECT_NEAR(memory::virtualMs() - start, 10.0, 0.01);
}

TEST_F(InputTest, TheClockStartsWhereTheScriptSetsIt) {
    // clockSeconds starts from the value set here, in seconds, and the 500 ms sleep advances it by
    // half a second.
    memory::setClockStart(1234.5);
    EXPECT_DOUBLE_EQ(clockSeconds(), 1234.5);
    sleepMs(500);
    EXPECT_NEAR(clockSeconds(), 1235.0, 0.001);
}

TEST_F(InputTest, ScreenshotEventsWriteTheVisiblePage) {
    openScreen(8, 8, 1);
    fillBox(0, 0, 7, 7, 0x00FF00);
    // The screenshot event fires at 20 ms, inside the 30 ms sleep, and writes the visible page,
    // page 0 here, as a BMP file.
    ASSERT_TRUE(memory::loadScript("20 screenshot " + path("s.bmp") + "\n"));
    sleepMs(30);
    Image shot = createImage(8, 8, 0);
    ASSERT_TRUE(loadBmp(path("s.bmp"), shot));
    EXPECT_EQ(imagePixel(shot, 7, 7), 0x00FF00u);
}

TEST_F(InputTest, BadScriptLinesAreRefused) {
    // Each line fails for its own reason: a stamp that is not a number, a missing key, an unknown
    // multi-letter key name, button 3 (only 1, 2 and 4 appear as buttons), a move with one
    // coordinate, an unknown event, and an extra argument.
    for (const char* line : {"x key a", "5 key", "5 key abc", "5 down 3", "5 move 1", "5 jump", "5 up 1 2"})
        EXPECT_FALSE(memory::loadScript(std::string(line) + "\n")) << line;
}

using InputDeathTest = PlatformTest;

TEST_F(InputDeathTest, RunningOutOfScriptEndsTheProgramWith97) {
    // The threadsafe style runs each death statement in a freshly started copy of the test binary
    // rather than a forked one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The last event is at 10 ms, and the message expects the end at a clock between 60000 and
    // 60099 ms, about 60 s past that event.
    EXPECT_EXIT(
        {
            memory::loadScript("10 key a\n");
            for (;;) inkey();
        },
        ::testing::ExitedWithCode(97), "out of script input while waiting in inkey at 600[0-9]{2} ms");
    // With no script, waiting for a key without limit hits the same end, about 60 s after the
    // clock starts.
    EXPECT_EXIT(sleepMs(-1), ::testing::ExitedWithCode(97), "waiting in sleep at 600[0-9]{2} ms");
    // Either call may be the one waiting when the limit passes, so the expected message allows
    // both.
    EXPECT_EXIT(
        for (;;) {
            getMouse();
            sleepMs(1);
        },
        ::testing::ExitedWithCode(97), "out of script input while waiting in (getMouse|sleep)");
}

TEST_F(InputTest, TheLastEventsStillArriveBeforeTheEnd) {
    // With the last event at 59000 ms the end moves out to about 119000 ms, so a further 59 s
    // sleep from about 59000 ms still returns.
    ASSERT_TRUE(memory::loadScript("59000 key z\n"));
    sleepMs(-1);
    EXPECT_EQ(inkey(), "z");
    sleepMs(59000); // 60 s after the last event are not yet past
    SUCCEED();
}

TEST_F(InputTest, TheEnvironmentNamesTheScriptAndTheDesktop) {
    // The file has a comment line and CR LF line ends, and both must be accepted.
    std::ofstream(path("script")) << "# from a file\r\n5 key e\r\n";
    setenv("PLATFORM_SCRIPT", path("script").c_str(), 1);
    setenv("PLATFORM_DESKTOP", "1024x768", 1);
    memory::loadEnvironment();
    // loadEnvironment reads the variables when it is called, so unsetting them right after does
    // not undo the load.
    unsetenv("PLATFORM_SCRIPT");
    unsetenv("PLATFORM_DESKTOP");
    int w = 0, h = 0;
    desktopSize(w, h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    sleepMs(-1);
    EXPECT_EQ(inkey(), "e");
}

TEST_F(InputDeathTest, AScriptThatCannotBeUsedEndsTheProgramWith96) {
    std::ofstream(path("bad")) << "5 key e\nfive key f\n";
    setenv("PLATFORM_SCRIPT", path("bad").c_str(), 1);
    EXPECT_EXIT(memory::loadEnvironment(), ::testing::ExitedWithCode(96), "bad script line 2");
    setenv("PLATFORM_SCRIPT", path("missing").c_str(), 1);
    EXPECT_EXIT(memory::loadEnvironment(), ::testing::ExitedWithCode(96), "cannot use the script");
    unsetenv("PLATFORM_SCRIPT");
}

TEST_F(InputTest, WithoutMouseFocusEverythingReadsMinusOne) {
    openScreen(200, 100, 10);
    // input_state sets the pointer and focus directly, without script events; losing focus makes
    // every field read -1, and regaining it restores the last position with no buttons.
    input_state::setPointer(10, 10);
    input_state::setFocus(false);
    EXPECT_EQ(getMouse().x, -1);
    EXPECT_EQ(getMouse().buttons, -1);
    input_state::setFocus(true);
    EXPECT_EQ(getMouse().x, 10);
    EXPECT_EQ(getMouse().buttons, 0);
}

// A round that only input can change sleeps until the next input, however far
// off; a press whose release came with it is reported first, after a plain
// millisecond, and so is a key that waits.
TEST_F(InputTest, AnInputRoundPauseLastsUntilTheNextInput) {
    openScreen(200, 100, 10);
    ASSERT_TRUE(memory::loadScript("1 move 5 5\n2 down 1\n3 up 1\n2000 move 9 9\n4000 key x\n"));
    sleepMs(5);
    // The press that came with its release is still unreported input, so the pause takes about a
    // millisecond instead of waiting for the move at 2000 ms.
    inputRoundPause(1);
    EXPECT_LT(memory::virtualMs(), 7.0); // the press is still to be reported
    EXPECT_EQ(getMouse().buttons, 1);
    // Nothing is pending now, so the pause sleeps until the next scripted event, the move at 2000
    // ms.
    inputRoundPause(1);
    EXPECT_NEAR(memory::virtualMs(), 2000.0, 1.0);
    MouseState moved = getMouse();
    EXPECT_EQ(moved.x, 9);
    EXPECT_EQ(moved.buttons, 0);
    inputRoundPause(1);
    EXPECT_NEAR(memory::virtualMs(), 4000.0, 1.0);
    inputRoundPause(1); // the key waits
    EXPECT_LT(memory::virtualMs(), 4002.0);
    EXPECT_EQ(inkey(), "x");
}
