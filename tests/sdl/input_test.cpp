// Keys, buttons, the wheel and the close request sent to a real window arrive as
// the programs' key strings and mouse state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "sdl_window_fixture.h"

namespace {

// Extended keys arrive as 0xFF followed by a letter. The literal is split because a letter that is
// also a hex digit, as "D" for F10, would otherwise join the escape.
const std::string up = "\xff"
                       "H";

// All four fields take part, so mouseChanges records a state only when one of them differs from
// the last state recorded.
bool operator==(const plat::MouseState& a, const plat::MouseState& b) {
    return a.x == b.x && a.y == b.y && a.wheel == b.wheel && a.buttons == b.buttons;
}

// Comparisons go through these strings, so a failing check prints both sides readably.
std::string describe(const plat::MouseState& m) {
    return "(" + std::to_string(m.x) + "," + std::to_string(m.y) + " wheel " + std::to_string(m.wheel) +
           " buttons " + std::to_string(m.buttons) + ")";
}

} // namespace

class SdlInputTest : public SdlWindowTest {
  protected:
    void SetUp() override {
        SdlWindowTest::SetUp();
        // Without a window (skipped) or after a failed start there is nothing to point at or
        // focus.
        if (IsSkipped() || HasFatalFailure()) return;
        // Keys go to the window under the pointer or with the input focus; give it both.
        ASSERT_TRUE(xtest::runWhilePolling(
            {"xdotool", "mousemove", rootX(width / 2), rootY(height / 2), "windowfocus", windowId}, [] {},
            [] { return false; }, 5000, 200));
        // Drains keys left over from earlier cases or from focusing, so typeKeys sees only its
        // own.
        while (!plat::inkey().empty()) {
        }
    }

    // Sends keys with xdotool and collects what inkey() gives until count keys are in.
    std::vector<std::string> typeKeys(const std::vector<std::string>& keys, size_t count) {
        // xdotool waits 40 ms between keys.
        std::vector<std::string> argv = {"xdotool", "key", "--delay", "40"};
        argv.insert(argv.end(), keys.begin(), keys.end());
        std::vector<std::string> got;
        auto collect = [&] {
            // Each poll drains every queued key; an empty string from inkey() means none is left.
            for (std::string key = plat::inkey(); !key.empty(); key = plat::inkey()) got.push_back(key);
        };
        // The stop test ends collection once count keys are in; keys arriving after that are not
        // seen, while extra keys already drained by then make the comparison fail.
        EXPECT_TRUE(xtest::runWhilePolling(argv, collect, [&] { return got.size() >= count; }));
        return got;
    }

    // Runs an xdotool script (words separated by blanks) and records every change of
    // the mouse state.
    std::vector<plat::MouseState> mouseChanges(const std::string& script) {
        std::vector<std::string> argv = {"xdotool"};
        std::istringstream words(script);
        for (std::string word; words >> word;) argv.push_back(word);
        std::vector<plat::MouseState> changes;
        auto record = [&] {
            plat::MouseState now = plat::getMouse();
            // A state held over many polls is recorded once, so the expected lists are sequences
            // of changes, not of polls.
            if (changes.empty() || !(changes.back() == now)) changes.push_back(now);
        };
        // The stop test never holds, so every change the script causes is recorded.
        EXPECT_TRUE(xtest::runWhilePolling(
            argv, record, [] { return false; }, 8000, 200));
        return changes;
    }

    // "mousemove X Y" to a window pixel.
    std::string moveTo(int x, int y) const { return " mousemove " + rootX(x) + " " + rootY(y) + " "; }

    static std::vector<std::string> describeAll(const std::vector<plat::MouseState>& states) {
        std::vector<std::string> out;
        for (const auto& state : states) out.push_back(describe(state));
        return out;
    }
};

TEST_F(SdlInputTest, KeysArriveAsOneEntryEach) {
    struct Case {
        std::vector<std::string> keys;
        std::vector<std::string> expected;
    };
    // Caps_Lock gives no entry of its own, which is why the second case expects two keys for four
    // presses.
    const Case cases[] = {
        {{"a", "shift+b", "s", "shift+s"}, {"a", "B", "s", "S"}},
        {{"Caps_Lock", "a", "Caps_Lock", "a"}, {"A", "a"}},
        {{"Return", "Escape", "BackSpace", "Tab"}, {"\r", "\x1b", "\b", "\t"}},
        {{"Up", "Down", "Left", "Right"}, {up, "\xffP", "\xffK", "\xffM"}},
        {{"Home", "End", "Prior", "Next", "Insert", "Delete"},
         {"\xffG", "\xffO", "\xffI", "\xffQ", "\xffR", "\xffS"}},
        {{"F1", "F2", "F10"},
         {"\xff;", "\xff<",
          "\xff"
          "D"}},
        {{"1", "shift+1", "space", "minus"}, {"1", "!", " ", "-"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(typeKeys(c.keys, c.expected.size()), c.expected) << c.keys.front() << " ...";
    }
}

TEST_F(SdlInputTest, GermanLettersArriveInCodePage437) {
    // The bytes are listed in the order the keys are typed.
    std::vector<std::string> expected = {"\x84", "\x94", "\x81", "\x8e", "\x99", "\x9a", "\xe1"};
    // xdotool binds a spare key to each letter; Shift on it gives the capital.
    EXPECT_EQ(typeKeys({"adiaeresis", "odiaeresis", "udiaeresis", "shift+adiaeresis", "shift+odiaeresis",
                        "shift+udiaeresis", "ssharp"},
                       expected.size()),
              expected);
}

// The engine reads single keys and leaves the input methods out: its keys arrive
// all the same, and what SDL's start was given in the environment for that is the
// user's own again once the window is up.
class SdlKeysOnlyTest : public SdlInputTest {
  protected:
    void SetUp() override {
        // The user's values are saved before the window's start changes them, and they are
        // restored in TearDown.
        saved = {variable("LC_ALL"), variable("DBUS_SESSION_BUS_ADDRESS")};
        setenv("LC_ALL", "C.UTF-8", 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        plat::leaveOutInputMethods();
        // The test values are set before leaveOutInputMethods() and before the base SetUp opens
        // the window, so the test can check that they hold again once the window is up.
        SdlInputTest::SetUp();
    }
    void TearDown() override {
        // The window is closed first and only then are the user's variables put back.
        SdlInputTest::TearDown();
        restore("LC_ALL", saved[0]);
        restore("DBUS_SESSION_BUS_ADDRESS", saved[1]);
    }

    static std::optional<std::string> variable(const char* name) {
        const char* value = std::getenv(name);
        // std::optional tells an unset variable apart from one set to an empty string.
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // Index 0 holds LC_ALL, index 1 DBUS_SESSION_BUS_ADDRESS.
    std::vector<std::optional<std::string>> saved;
};

TEST_F(SdlKeysOnlyTest, KeysArriveAndTheEnvironmentIsTheUsersAgain) {
    EXPECT_EQ(variable("LC_ALL"), "C.UTF-8");
    EXPECT_EQ(variable("DBUS_SESSION_BUS_ADDRESS"), std::nullopt);
    std::vector<std::string> expected = {"a", "S", "h", "\x1b", "\b", "\r", "1", "\x84", "\x9a"};
    EXPECT_EQ(typeKeys({"a", "shift+s", "h", "Escape", "BackSpace", "Return", "1", "adiaeresis",
                        "shift+udiaeresis"},
                       expected.size()),
              expected);
}

TEST_F(SdlInputTest, ClicksGiveTheButtonMaskAtThePointer) {
    // Buttons 1, 3 and 2 are pressed in turn, and the expected masks are 1, 2 and 4: left, right,
    // middle.
    std::vector<plat::MouseState> changes = mouseChanges(
        moveTo(50, 40) + "sleep 0.2 mousedown 1 sleep 0.15 mouseup 1 sleep 0.15 mousedown 3 sleep 0.15 "
                         "mouseup 3 sleep 0.15 mousedown 2 sleep 0.15 mouseup 2 sleep 0.15");
    ASSERT_FALSE(changes.empty());
    // Only position and buttons are under test, so the wheel count is taken from whatever the last
    // state shows.
    int wheel = changes.back().wheel;
    std::vector<plat::MouseState> expected = {{50, 40, wheel, 0}, {50, 40, wheel, 1}, {50, 40, wheel, 0},
                                              {50, 40, wheel, 2}, {50, 40, wheel, 0}, {50, 40, wheel, 4},
                                              {50, 40, wheel, 0}};
    // The first states may still show the pointer on its way to (50, 40).
    while (changes.size() > expected.size() && !(changes.front() == expected.front()))
        changes.erase(changes.begin());
    EXPECT_EQ(describeAll(changes), describeAll(expected));
}

TEST_F(SdlInputTest, AClickBetweenTwoPollsIsSeenOnce) {
    // Polls first, so that events older than the click are consumed.
    xtest::pollFor(100, [] { plat::getMouse(); });
    // No polling while xdotool presses and releases: both wait for the next poll.
    ASSERT_EQ(std::system(("xdotool mousemove " + rootX(70) + " " + rootY(60) + " click 1").c_str()), 0);
    // Gives the press and the release time to queue, with no poll in between.
    ASSERT_EQ(std::system("xdotool sleep 0.2"), 0);
    plat::MouseState first = plat::getMouse();
    plat::MouseState second = plat::getMouse();
    // The first poll still reports the press and the second the release, so a click made between
    // two polls is neither lost nor repeated.
    EXPECT_EQ(describe(first), describe({70, 60, first.wheel, 1}));
    EXPECT_EQ(describe(second), describe({70, 60, first.wheel, 0}));
}

TEST_F(SdlInputTest, TheWheelCountsUpAndDown) {
    plat::MouseState before = plat::getMouse();
    // A negative wheel count would mean the pointer is outside the window.
    ASSERT_GE(before.wheel, 0) << "the pointer should be inside";
    std::vector<plat::MouseState> changes =
        mouseChanges("click 4 sleep 0.1 click 4 sleep 0.1 click 4 sleep 0.1 click 5 sleep 0.1");
    std::vector<int> wheel;
    for (const auto& state : changes) wheel.push_back(state.wheel);
    // Button 4 counts up and button 5 down; the first entry is the state before any click.
    EXPECT_EQ(wheel, (std::vector<int>{before.wheel, before.wheel + 1, before.wheel + 2, before.wheel + 3,
                                       before.wheel + 2}));
}

TEST_F(SdlInputTest, OutsideTheWindowEverythingIsMinusOne) {
    // A pointer outside the window is expected to give a default-built MouseState.
    const plat::MouseState outside{};
    std::string leftOfWindow =
        " mousemove " + std::to_string(std::max(0, window.x - 20)) + " " + rootY(20) + " ";
    std::string inside = moveTo(10, 20);
    // Out and in; out and in with the left button held; released outside.
    std::vector<plat::MouseState> changes = mouseChanges(
        inside + "sleep 0.2" + leftOfWindow + "sleep 0.2" + inside + "sleep 0.2 mousedown 1 sleep 0.15" +
        leftOfWindow + "sleep 0.2" + inside + "sleep 0.15 mouseup 1 sleep 0.15 mousedown 1 sleep 0.15" +
        leftOfWindow + "sleep 0.2 mouseup 1 sleep 0.15" + inside + "sleep 0.15");
    ASSERT_FALSE(changes.empty());
    int wheel = changes.back().wheel;
    // A button held while the pointer leaves reads as outside and shows again as pressed on
    // return; a release made outside shows as 0 on return.
    std::vector<plat::MouseState> expected = {{10, 20, wheel, 0},
                                              outside,
                                              {10, 20, wheel, 0},
                                              {10, 20, wheel, 1},
                                              outside,
                                              {10, 20, wheel, 1},
                                              {10, 20, wheel, 0},
                                              {10, 20, wheel, 1},
                                              outside,
                                              {10, 20, wheel, 0}};
    while (changes.size() > expected.size() && !(changes.front() == expected.front()))
        changes.erase(changes.begin());
    EXPECT_EQ(describeAll(changes), describeAll(expected));
}

TEST_F(SdlInputTest, MovingThePointerPutsItWhereAsked) {
    plat::setMousePosition(123, 45);
    std::vector<plat::MouseState> seen;
    // The first poll may still show the old position, so the last state seen is the one checked.
    xtest::pollFor(200, [&] { seen.push_back(plat::getMouse()); });
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().x, 123);
    EXPECT_EQ(seen.back().y, 45);
    std::string location = xtest::capture({"xdotool", "getmouselocation", "--shell"});
    // xdotool reports screen coordinates, so the window position (123, 45) is mapped through rootX
    // and rootY.
    EXPECT_NE(location.find("X=" + rootX(123) + "\n"), std::string::npos) << location;
    EXPECT_NE(location.find("Y=" + rootY(45) + "\n"), std::string::npos) << location;
}

TEST_F(SdlInputTest, TheCloseRequestGivesKeyK) {
    std::vector<std::string> got;
    auto collect = [&] {
        for (std::string key = plat::inkey(); !key.empty(); key = plat::inkey()) got.push_back(key);
    };
    // The helper script sends the window a close request, which must arrive in the key stream as
    // plat::windowCloseKey and as nothing else.
    EXPECT_TRUE(xtest::runWhilePolling({"/usr/bin/python3", xtest::helperScript("send_close.py"), windowId},
                                       collect, [&] { return !got.empty(); }));
    EXPECT_EQ(got, std::vector<std::string>{plat::windowCloseKey});
}
