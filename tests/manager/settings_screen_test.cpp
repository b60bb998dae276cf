/*
 * Drives the settings screen with scripted mouse and key events in a temporary program folder that
 * holds card set folders under karten and back images under karten/ruecken, then checks the
 * five-line einstellung file of user anna, button captions and screen pixels. The fixture builds
 * these folders and images, with the image width taken from the first two digits of each name, and
 * writes a starting settings file. run turns a list of button middles into timed move, press and
 * release events, usually ending with Esc. Further tests cover reading the file back,
 * findBackOfSize, the preview drawing, the hex colour mode of editLine, and a run of the headless
 * engine program on the file written here.
 */
#include "settings_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "edit_line.h"
#include "image.h"
#include "input.h"
#include "manager_fixture.h"

namespace {

// Three events at at, at+10 and at+20: move the pointer, press button 1, release it; for example
// click(260, 140, 10) gives "10 move 260 140", "20 down 1" and "30 up 1".
std::string click(int x, int y, int at) {
    return std::to_string(at) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(at + 10) + " down 1\n" + std::to_string(at + 20) + " up 1\n";
}

// Middles of the screen's buttons.
const std::pair<int, int> setNext{260, 140}, sizePrev{60, 170}, sizeNext{260, 170}, backNext{260, 200},
    backMode{160, 240}, sound{245, 310}, animation{245, 350}, colour{160, 411}, ok{400, 515};

class SettingsScreenTest : public ManagerTest {
  protected:
    // The working directory becomes the test folder, so relative paths such as "karten\\..." and
    // "benutzer/anna/einstellung" resolve inside it.
    void SetUp() override {
        ManagerTest::SetUp();
        std::filesystem::current_path(folder);
        manager.userName = "anna";
        std::filesystem::create_directories(folder / "benutzer" / "anna");
        openManagerScreen();
    }
    // A card set folder with a preview card of one colour.
    void addSet(const std::string& name, uint32_t colour = 0xCC0000) {
        // The width is the number in the first two characters, and the height is width / 2 * 3;
        // "48blau" gives a 48x72 image, which is the size the size label shows.
        const int w = std::atoi(name.substr(0, 2).c_str());
        std::filesystem::create_directories(folder / "karten" / name);
        plat::saveBmp("karten\\" + name + "\\kreuz11.bmp", plat::createImage(w, w / 2 * 3, colour));
    }
    // With design2 a second image named name_2 is saved as well, giving the back the two designs
    // that the back mode button needs.
    void addBack(const std::string& name, bool design2 = false) {
        const int w = std::atoi(name.substr(0, 2).c_str());
        std::filesystem::create_directories(folder / "karten" / "ruecken");
        plat::saveBmp("karten\\ruecken\\" + name + ".bmp", plat::createImage(w, w / 2 * 3, 0x00AA00));
        if (design2)
            plat::saveBmp("karten\\ruecken\\" + name + "_2.bmp", plat::createImage(w, w / 2 * 3, 0x0000AA));
    }
    void settings(const std::string& set, const std::string& back) {
        // Five CRLF lines in this order: card set, back with mode 0, sound -1, animation 0, table
        // colour &hFFDD55.
        writeFile("benutzer/anna/einstellung", set + "\r\n" + back + " 0\r\n-1\r\n 0\r\n&hFFDD55\r\n");
    }
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        std::istringstream in(readFile("benutzer/anna/einstellung"));
        for (std::string line; std::getline(in, line);) {
            // Every written line must end in a carriage return; the last character is then dropped
            // before the line is stored.
            EXPECT_TRUE(!line.empty() && line.back() == '\r') << line;
            if (!line.empty()) line.pop_back();
            out.push_back(line);
        }
        return out;
    }
    // Clicks one after another, then Esc.
    int32_t run(const std::vector<std::pair<int, int>>& clicks, const std::string& more = "") {
        std::string events;
        int at = 10;
        for (auto [x, y] : clicks) {
            events += click(x, y, at);
            at += 400;
        }
        script(events + more + (more.empty() ? std::to_string(at) + " key ESC\n" : ""));
        return runSettingsScreen();
    }
    // Two sizes, 40 and 48, with two sets of width 48 and one standard back per size; the start is
    // 40standard with its back.
    void standardSets() {
        addSet("40standard");
        addSet("48standard");
        addSet("48blau");
        addBack("40standard");
        addBack("48standard");
        settings("40standard", "40standard");
    }
    const ManagerButtons& b = manager.buttons;
};

TEST_F(SettingsScreenTest, SizeUpTakesTheMatchingSetAndBackThenSetsCycleWithinTheSize) {
    standardSets();
    // Going up from size 40 moves both the set and the back to width 48, and Esc makes the screen
    // answer 0.
    EXPECT_EQ(run({sizeNext}), 0);
    EXPECT_EQ(b.cardSizeLabel.caption, "Gr\x94\xe1"
                                       "e: 48x72");
    EXPECT_EQ(b.cardBackLabel.caption, "R\x81"
                                       "cken: standard");
    EXPECT_EQ(lines(), (std::vector<std::string>{"48standard", "48standard 0", "-1", " 0", "&hFFDD55"}));
    run({setNext});
    EXPECT_EQ(lines()[0], "48blau");
    EXPECT_EQ(b.cardSetLabel.caption, "blau");
    // From 48blau the next set wraps round to 48standard.
    run({setNext});
    EXPECT_EQ(lines()[0], "48standard"); // 40standard is of another size
    // Going down a size moves the back to width 40 as well as the set.
    run({sizePrev});
    EXPECT_EQ(lines()[0], "40standard");
    EXPECT_EQ(lines()[1], "40standard 0");
}

TEST_F(SettingsScreenTest, SizeArrowsStopAtTheirEnds) {
    for (const char* name : {"40standard", "96standard"}) {
        addSet(name);
        addBack(name);
    }
    const std::tuple<const char*, std::pair<int, int>> cases[] = {{"40standard", sizePrev},
                                                                  {"96standard", sizeNext}};
    // At the smallest and the largest size the arrow leaves set and back as they were.
    for (const auto& [name, arrow] : cases) {
        settings(name, name);
        run({arrow});
        EXPECT_EQ(lines()[0], name);
        EXPECT_EQ(lines()[1], std::string(name) + " 0");
    }
    // A size without a back of that width is passed over.
    addSet("88standard");
    settings("96standard", "96standard");
    // Width 88 has a set but no back, so going down from 96 lands on 40.
    run({sizePrev});
    EXPECT_EQ(lines()[0], "40standard");
}

TEST_F(SettingsScreenTest, TheBackModeButtonWorksOnlyForABackWithTwoDesigns) {
    addSet("40standard");
    addBack("40blau");
    addBack("40standard", true);
    // 40blau has one design and 40standard has two, so the button is inactive at the start.
    settings("40standard", "40blau");
    run({backMode});
    EXPECT_EQ(plat::readPixel(0, 50, 230), 0x555555u); // drawn disabled
    EXPECT_EQ(lines()[1], "40blau 0");
    // backNext moves to 40standard, and two clicks take the mode from 0 to 1 and then to 2.
    run({backNext, backMode, backMode});
    EXPECT_EQ(lines()[1], "40standard 2");
    EXPECT_EQ(b.backModeButton.caption, "nur R\x81"
                                        "ckseite 2");
    // One more click takes the mode from 2 back to 0, as the caption shows.
    run({backMode});
    EXPECT_EQ(b.backModeButton.caption, "beide R\x81"
                                        "ckseiten");
}

TEST_F(SettingsScreenTest, SoundAndAnimationSwitchAndAreWrittenAsNumbers) {
    addSet("40standard");
    addBack("40standard");
    // Each click flips a value between -1 and 0: sound goes from -1 to 0, animation from 0 to -1.
    run({sound, animation});
    EXPECT_EQ(lines(), (std::vector<std::string>{"40standard", "40standard 0", " 0", "-1", "&hFFDD55"}));
    EXPECT_EQ(b.soundButton.caption, "Aus");
    EXPECT_EQ(b.animationButton.caption, "Ein");
}

TEST_F(SettingsScreenTest, TheColourEntryTakesSixHexDigitsAndEscKeepsTheColour) {
    addSet("40standard");
    addBack("40standard");
    // The keys 0 0 f g F 0 0: g is not a hex digit and is dropped, so the entry ends after the six
    // digits 00fF00.
    const std::string typed = "500 key 0\n510 key 0\n520 key f\n530 key g\n540 key F\n550 key 0\n560 key 0\n";
    EXPECT_EQ(run({colour}, typed + "900 key ESC\n"), 0);
    EXPECT_EQ(manager.settingTableColour, 0x00FF00);
    // The colour is written without leading zeros.
    EXPECT_EQ(lines()[4], "&hFF00");
    EXPECT_EQ(b.tableColourButton.caption, "Tischfarbe: 00FF00");
    EXPECT_EQ(plat::readPixel(0, 470, 90), 0x00FF00u); // the preview's table
    // Esc after a single digit abandons the entry, and the stored colour stays.
    run({colour}, "500 key 1\n510 key ESC\n900 key ESC\n");
    EXPECT_EQ(lines()[4], "&hFF00");
}

TEST_F(SettingsScreenTest, TheCloseButtonWritesAndAnswersMinus27ButNotInsideTheColourEntry) {
    addSet("40standard");
    addBack("40standard");
    // A close event answers -27 and still writes all five lines.
    EXPECT_EQ(run({}, "10 close\n"), -27);
    EXPECT_EQ(lines().size(), 5u);
    std::filesystem::remove(folder / "benutzer" / "anna" / "einstellung");
    // Closing during the colour entry ends the whole process with code 0 before anything is
    // written; EXPECT_EXIT runs this in a child process so the test can go on afterwards.
    EXPECT_EXIT(
        {
            script(click(colour.first, colour.second, 10) + "500 key 1\n600 close\n");
            runSettingsScreen();
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(exists("benutzer/anna/einstellung"));
}

TEST_F(SettingsScreenTest, OkStoresAndWithoutCardSetsNothingIsWritten) {
    addSet("40standard");
    addBack("40standard");
    EXPECT_EQ(run({ok}, "1000 key ESC\n"), 0);
    EXPECT_TRUE(exists("benutzer/anna/einstellung"));
    // Without any card sets the arrows find nothing, and leaving the screen writes no file.
    std::filesystem::remove_all(folder / "karten");
    std::filesystem::remove(folder / "benutzer" / "anna" / "einstellung");
    run({setNext, sizeNext});
    EXPECT_EQ(b.cardSetLabel.caption, "KEINE SETS GEFUNDEN");
    EXPECT_FALSE(exists("benutzer/anna/einstellung"));
}

TEST_F(SettingsScreenTest, TheFileIsReadBackAsWrittenAndABackLineWithoutModeKeepsTheMode) {
    manager.backMode = 2;
    // The back line "56 klassisch" ends in no number, so it is kept whole and the mode set before
    // reading stays at 2.
    writeFile("benutzer/anna/einstellung", "56klassisch\r\n56 klassisch\r\n 0\r\n-1\r\n&h123\r\n");
    readSettingsFile();
    EXPECT_EQ(manager.settingCardSet, "56klassisch");
    EXPECT_EQ(manager.settingCardBack, "56 klassisch");
    EXPECT_EQ(manager.backMode, 2);
    EXPECT_EQ(manager.settingSound, 0);
    EXPECT_EQ(manager.settingAnimation, -1);
    EXPECT_EQ(manager.settingTableColour, 0x123);
    // "back 1" splits into the name back and mode 1.
    writeFile("benutzer/anna/einstellung", "x\r\nback 1\r\n");
    readSettingsFile();
    EXPECT_EQ(manager.settingCardBack, "back");
    EXPECT_EQ(manager.backMode, 1);
    EXPECT_EQ(manager.settingTableColour, 0); // missing lines read as 0
}

TEST(FindBackOfSize, SameDesignFirstElseTheLastOfThatWidth) {
    const std::vector<std::string> backs{"40blau", "40standard", "48standard"};
    // Returns the index of a back of the asked width: the current back's design in that width if
    // there is one, otherwise the last back of that width, and -1 when there is none.
    EXPECT_EQ(findBackOfSize(backs, 1, 48), 2);
    EXPECT_EQ(findBackOfSize(backs, 0, 48), 2);
    EXPECT_EQ(findBackOfSize(backs, 1, 40), 1); // the walk ends at the current back itself
    EXPECT_EQ(findBackOfSize(backs, 2, 40), 1); // the same design in the other width
    EXPECT_EQ(findBackOfSize(backs, 0, 56), -1);
    // 40rot has no counterpart of width 48, so the last back of width 48, index 2, is taken.
    EXPECT_EQ(findBackOfSize({"40rot", "48blau", "48gruen"}, 0, 48), 2);
}

TEST_F(SettingsScreenTest, ThePreviewLaysDesignOneOnTopOrOnlyTheChosenDesign) {
    const plat::Image card = plat::createImage(40, 60, 0xCC0000);
    const plat::Image back1 = plat::createImage(40, 60, 0x00AA00);
    const plat::Image back2 = plat::createImage(40, 60, 0x0000AA);
    // Each case gives the mode, the second back image, and the colours expected at a point on the
    // lower back and one on the upper back; without a second design the upper point shows the
    // table colour.
    const std::tuple<int, const plat::Image*, uint32_t, uint32_t> cases[] = {
        {0, &back2, 0x0000AA, 0x00AA00},
        {1, &back2, 0x00AA00, 0x00AA00},
        {2, &back2, 0x0000AA, 0x0000AA},
        {0, nullptr, 0x00AA00, 0x123456}};
    for (const auto& [mode, second, under, over] : cases) {
        drawSettingsPreview(0x123456, card, &back1, second, 40, mode);
        EXPECT_EQ(plat::readPixel(0, 465, 85), 0x123456u);
        EXPECT_EQ(plat::readPixel(0, 481, 101), 0xCC0000u);
        EXPECT_EQ(plat::readPixel(0, 525, 165), 0xCC0000u); // the second card, 10 pixels on
        EXPECT_EQ(plat::readPixel(0, 621, 101), under) << mode;
        EXPECT_EQ(plat::readPixel(0, 665, 165), over) << mode;
    }
}

// Letters are upper-cased and non-hex keys such as g and _ are ignored; the entry returns at the
// sixth digit, leaving later keys queued.
TEST(EditLine, TheColourModeTakesHexDigitsInUpperCaseAndEndsAtSix) {
    plat::memory::reset();
    ASSERT_TRUE(plat::openScreen(800, 600, 37));
    plat::memory::loadScript(
        "1 key a\n1 key 1\n1 key g\n1 key _\n1 key b\n1 key 2\n1 key c\n1 key 3\n1 key 4\n");
    EXPECT_EQ(editLine(100, 100, editHexColour), "A1B2C3");
    EXPECT_EQ(plat::inkey(), "4"); // returned at the sixth digit
    plat::memory::reset();
}

} // namespace

namespace {

// What the screen writes is what the engine plays with: the real engine's
// headless twin draws its table in the chosen colour at the chosen card size.
TEST_F(SettingsScreenTest, TheEngineStartsWithTheSetAndColourChosenHere) {
    namespace fs = std::filesystem;
    // The card and sound folders are linked from the staging folder rather than copied.
    for (const char* shared : {"karten", "snd"})
        fs::create_directory_symlink(fs::path(STAGE_DIR) / shared, folder / shared);
    fs::copy_file(fs::path(STAGE_DIR) / "spiele" / "klondike.xml", folder / "spiele" / "klondike.xml");
    settings("40standard", "40standard");
    // Size 48 and the typed colour 336699 are written, and both are checked before the engine
    // starts.
    run({sizeNext, colour},
        "1000 key 3\n1010 key 3\n1020 key 6\n1030 key 6\n1040 key 9\n1050 key 9\n1500 key ESC\n");
    ASSERT_EQ(lines()[0], "48standard");
    ASSERT_EQ(lines()[4], "&h336699");
    // The engine takes its events from this script: a screenshot at time 300, then Esc and a mouse
    // click.
    writeFile("engine_script", "300 screenshot " + (folder / "table.bmp").string() +
                                   "\n400 key ESC\n500 move 380 325\n600 down 1\n650 up 1\n");
    fs::copy_file(fs::path(BINARY_DIR) / "headless" / "tolvern_headless", folder / "tolvern");
    const std::string command = "PLATFORM_SCRIPT='" + (folder / "engine_script").string() + "' '" +
                                (folder / "tolvern").string() + "' klondike -n anna -r 1 -z 1 > '" +
                                (folder / "result").string() + "' 2> '" + (folder / "errors").string() + "'";
    // Standard output and errors go to files; the errors are shown when the screenshot is missing.
    std::system(command.c_str());
    plat::Image table = plat::createImage(1, 1);
    ASSERT_TRUE(fs::exists(folder / "table.bmp")) << readFile("errors");
    const std::string bmp = readFile("table.bmp");
    // A BMP header holds the width at byte 18 and the height at byte 22, least significant byte
    // first; only the two low bytes are read.
    const int32_t width = int32_t(uint8_t(bmp[18]) | uint8_t(bmp[19]) << 8);
    EXPECT_EQ(width, (32 + 4) * 12); // u is 48 / 4
    const int32_t height = int32_t(uint8_t(bmp[22]) | uint8_t(bmp[23]) << 8);
    // The image is made the size of the file, so loading fills all of it.
    table = plat::createImage(width, height);
    ASSERT_TRUE(plat::loadBmp((folder / "table.bmp").string(), table));
    EXPECT_EQ(plat::imagePixel(table, 5, 100), 0x336699u); // left of the first pile
}

} // namespace
