/*
 * Tests the command-line handling. informationalText answers the usage, version and help calls
 * with fixed texts, and parseOptions reads level, rule set, player name and seed into the shared
 * engine state. When a name is parsed, parseOptions also reads that player's settings file from
 * the user folder under the data path. applyStartSettings then derives the unit from the card set
 * name, seeds the random source and settles the sound mode. Every case resets the engine state
 * first, because these calls write into globals and one case's values would otherwise show up in
 * the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "command_line.h"
#include "engine_state.h"
#include "main_loop.h"
#include "random.h"
#include "screen_button.h"

namespace {

namespace fs = std::filesystem;

// Both informational texts begin with this line, and versionLine returns it alone.
const std::string versionText = "tolvern Version 2.0.160812";

TEST(InformationalCallTest, Texts) {
    // The text for a call with no arguments at all; every line ends in CR LF.
    const std::string usage = versionText + "\r\n" +
                              "Verwenden Sie quendalor, um eine Patience auszuwaehlen,\r\n"
                              "oder geben Sie beim Aufruf die gewuenschten Parameter an.\r\n"
                              "\r\n"
                              "Mehr Informationen erhalten Sie mit tolvern -h\r\n"
                              "\r\n";
    const std::string help = versionText + "\r\n" +
                             "Aufruf:\r\n"
                             "tolvern Patience [-l Level] [-r Regelset] [-n Spielername]\r\n"
                             "startet die Patience, die unter Patience.xml gespeichert\r\n"
                             "ist, und verwendet dabei das angegebene Level sowie das\r\n"
                             "Regelset mit der angegebenen Nummer\r\n"
                             "\r\n"
                             "tolvern -[h|v|c]\r\n"
                             "-h:  Dieser Hilfstext\r\n"
                             "-v:  Rueckgabe der tolvern-Revisionsnummer\r\n"
                             "-c:  Start als Client; Daten kommen vom Server\r\n"
                             "\r\n"
                             "Um eine Auswahl der verfuegbaren Patiencen zu erhalten,\r\n"
                             "starten Sie stattdessen das Programm quendalor\r\n"
                             "\r\n";
    // A long form of an option gives the same text as the short one, and a further word after
    // "-version" does not stop the version answer.
    const struct {
        std::vector<std::string> args;
        std::string text;
    } cases[] = {{{}, usage},
                 {{"-v"}, "537031724\r\n"},
                 {{"-version", "x"}, "537031724\r\n"},
                 {{"-h"}, help},
                 {{"-hilfe"}, help}};
    for (const auto& c : cases) {
        std::string text;
        EXPECT_TRUE(informationalText(c.args, text));
        EXPECT_EQ(text, c.text);
    }
    // None of these is informational: a game name, an upper-case "-V", the client switch, and a
    // "-v" that follows a game name. The text stays "unchanged", which shows it is written only
    // when the call returns true.
    for (std::vector<std::string> game :
         {std::vector<std::string>{"klondike"}, {"-V"}, {"-c"}, {"klondike", "-v"}}) {
        std::string text = "unchanged";
        EXPECT_FALSE(informationalText(game, text)) << game[0];
        EXPECT_EQ(text, "unchanged");
    }
    EXPECT_EQ(versionLine(), versionText);
}

class CommandLineTest : public ::testing::Test {
  protected:
    // Each process gets its own folder, named after its process id. The palette is reset because a
    // settings file changes the background colour. The data path ends in a slash since file paths
    // are appended to it.
    void SetUp() override {
        resetEngineState();
        libraryPalette = enginePalette;
        folder = fs::temp_directory_path() / ("tolvern_cl_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "benutzer");
        engine.dataPath = folder.string() + "/";
    }
    void TearDown() override { fs::remove_all(folder); }
    // The bytes are written in binary, so CR LF and LF endings reach the reader exactly as given,
    // at the path parseOptions reads for that player.
    void writeSettings(const std::string& player, const std::string& bytes) {
        fs::create_directories(folder / "benutzer" / player);
        std::ofstream(folder / "benutzer" / player / "einstellung", std::ios::binary) << bytes;
    }
    fs::path folder;
};

TEST_F(CommandLineTest, Options) {
    // Traced cases: "-l -3" keeps level 0, so a negative level is refused. After "-r -n anna",
    // "-n" is taken as the rule set's value, so the name stays empty. "&h10" reads as hex 16. A
    // later "-r" overrides an earlier one. "-L" is not an option. An option at the end with no
    // value keeps the earlier value.
    const struct {
        std::vector<std::string> args;
        int32_t level;
        int32_t ruleSet;
        std::string player;
        double seed;
    } cases[] = {
        {{"p"}, 0, 0, "", 0},
        {{"p", "-l", "3", "-r", "2", "-n", "anna", "-z", "1234"}, 3, 2, "anna", 1234},
        {{"p", "-level", "4", "-regel", "5", "-name", "bob", "-zufall", "77"}, 4, 5, "bob", 77},
        {{"p", "-l", "-3"}, 0, 0, "", 0},
        {{"p", "-l"}, 0, 0, "", 0},
        {{"p", "-r"}, 0, 0, "", 0},
        {{"p", "-n", "-r", "4"}, 0, 0, "-r", 0}, // the value is the next word, whatever it is
        {{"p", "-r", "-n", "anna"}, 0, 0, "", 0},
        {{"p", "-z", "abc"}, 0, 0, "", 0},
        {{"p", "-z", "&h10"}, 0, 0, "", 16},
        {{"p", "-r", "1", "-r", "2"}, 0, 2, "", 0},
        {{"p", "-L", "3", "-c", "x", "-r", "7"}, 0, 7, "", 0},
        {{"p", "-l", "5", "-l"}, 5, 0, "", 0},
        {{"p", "-n", "anna", "-n"}, 0, 0, "anna", 0},
    };
    for (const auto& c : cases) {
        resetEngineState();
        engine.dataPath = folder.string() + "/";
        parseOptions(c.args);
        // Names the case by its second and last word, so a failure shows which case it was; the
        // one-word case stays unnamed.
        std::string name = c.args.size() > 1 ? c.args[1] + " " + c.args.back() : "";
        EXPECT_EQ(engine.currentLevel, c.level) << name;
        EXPECT_EQ(engine.ruleSetNumber, c.ruleSet) << name;
        EXPECT_EQ(engine.playerName, c.player) << name;
        EXPECT_EQ(engine.randomSeed, c.seed) << name;
    }
}

// The fresh folder holds no settings file for this player, so the built-in defaults stay.
TEST_F(CommandLineTest, DefaultsWithoutSettingsFile) {
    parseOptions({"p", "-n", "anna"});
    EXPECT_EQ(engine.cardSetName, "40standard");
    EXPECT_EQ(engine.cardBackName, "40standard");
    EXPECT_EQ(engine.backMode, 0);
    EXPECT_EQ(engine.soundMode, -1);
    EXPECT_EQ(engine.animationOn, -1);
    EXPECT_EQ(libraryPalette.backgroundColour, 0xFFDD55u);
}

// Lines are card set, back name with an optional mode after it, sound, animation and &h colour.
// "48standard 2" splits into the back "48standard" and mode 2, while "ab 12" stays whole with mode
// 0. An empty file sets every value to empty or zero and keeps no default.
TEST_F(CommandLineTest, SettingsFile) {
    const struct {
        std::string bytes;
        std::string cardSet;
        std::string back;
        int32_t backMode;
        int32_t sound;
        int32_t animation;
        uint32_t colour;
    } cases[] = {
        {"56standard\r\n48standard 2\r\n 0\r\n-1\r\n&h008000\r\n", "56standard", "48standard", 2, 0, -1,
         0x008000},
        {"40standard\r\n40standard\r\n-1\r\n 0\r\n&hFFDD55\r\n", "40standard", "40standard", 0, -1, 0,
         0xFFDD55},
        {"40standard\nx\n-1\n-1\n&h123456\n", "40standard", "x", 0, -1, -1, 0x123456}, // LF ends too
        {"40a\r\n2 1\r\n", "40a", "2", 1, 0, 0, 0},                                    // missing lines read 0
        {"40a\r\n 1\r\n", "40a", "", 1, 0, 0, 0},
        {"40a\r\nx\r\n", "40a", "x", 0, 0, 0, 0}, // one character: the whole back name
        {"40a\r\nab 12\r\n", "40a", "ab 12", 0, 0, 0, 0},
        {"", "", "", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        resetEngineState();
        engine.dataPath = folder.string() + "/";
        // This reset means each case's colour comes only from its own file, so a missing colour
        // line shows as 0.
        libraryPalette = enginePalette;
        writeSettings("anna", c.bytes);
        parseOptions({"p", "-n", "anna"});
        EXPECT_EQ(engine.cardSetName, c.cardSet) << c.bytes;
        EXPECT_EQ(engine.cardBackName, c.back) << c.bytes;
        EXPECT_EQ(engine.backMode, c.backMode) << c.bytes;
        EXPECT_EQ(engine.soundMode, c.sound) << c.bytes;
        EXPECT_EQ(engine.animationOn, c.animation) << c.bytes;
        EXPECT_EQ(libraryPalette.backgroundColour, c.colour) << c.bytes;
    }
}

// The file is read as each "-n" is parsed. The second name has no file, so the first player's card
// set and colour remain while the name changes.
TEST_F(CommandLineTest, SettingsAreReadWhenTheNameIsParsed) {
    writeSettings("anna", "48standard\r\n48standard\r\n 0\r\n 0\r\n&h000080\r\n");
    parseOptions({"p", "-n", "anna", "-n", "bob"}); // bob has no file: anna's settings stay
    EXPECT_EQ(engine.playerName, "bob");
    EXPECT_EQ(engine.cardSetName, "48standard");
    EXPECT_EQ(libraryPalette.backgroundColour, 0x000080u);
}

TEST_F(CommandLineTest, NameThatIsNoPlainNameReadsNoSettings) {
    // "../x" would lead from benutzer to a file beside it.
    fs::create_directories(folder / "x");
    std::ofstream(folder / "x" / "einstellung") << "64standard\r\n64standard\r\n 0\r\n 0\r\n&h000000\r\n";
    // Each of these names gives an empty path and reads nothing: a parent step, a separator of
    // either kind, a drive colon, an empty name, or a control character. The file placed beside
    // the user folder therefore never loads, and the card set keeps its default.
    for (const std::string& name :
         std::vector<std::string>{"../x", "..", "a/b", "a\\b", "c:x", "", std::string("a\x01", 2)}) {
        EXPECT_EQ(settingsFilePath(name), "") << name;
        resetEngineState();
        engine.dataPath = folder.string() + "/";
        parseOptions({"p", "-n", name});
        EXPECT_EQ(engine.cardSetName, "40standard") << name;
    }
    // A plain name maps to benutzer, then the name, then einstellung, joined with backslashes
    // after the data path.
    EXPECT_EQ(settingsFilePath("anna"), engine.dataPath + "benutzer\\anna\\einstellung");
}

TEST_F(CommandLineTest, SameSeedSameSequence) {
    // Takes three words from the platform random source after parsing and start settings, so equal
    // seeds must give equal lists.
    auto firstDraws = [](const std::vector<std::string>& args) {
        resetEngineState();
        parseOptions(args);
        applyStartSettings();
        std::vector<uint32_t> draws;
        for (int i = 0; i < 3; ++i) draws.push_back(plat::randomWord());
        return draws;
    };
    EXPECT_EQ(firstDraws({"p", "-z", "4711"}), firstDraws({"p", "-z", "4711"}));
    EXPECT_NE(firstDraws({"p", "-z", "4711"}), firstDraws({"p", "-z", "4712"}));
    // An unparsable seed acts as seed 0, as "-z abc" does in the options table.
    EXPECT_EQ(firstDraws({"p", "-z", "nix"}), firstDraws({"p", "-z", "0"}));
}

TEST_F(CommandLineTest, UnitFromTheCardSetWidth) {
    const struct {
        const char* cardSet;
        int32_t unit;
    } cases[] = {{"40standard", 10}, {"48standard", 12}, {"56zweites", 14},
                 {"64standard", 16}, {"", 10},           {"x", 10}};
    // Each unit is the leading number of the card set name over four, so 40 gives 10 and 64 gives
    // 16. An empty or non-numeric name falls back to 10.
    for (const auto& c : cases) {
        resetEngineState();
        engine.cardSetName = c.cardSet;
        applyStartSettings();
        EXPECT_EQ(engine.unit, c.unit) << c.cardSet;
    }
}

TEST_F(CommandLineTest, NoAudioDeviceMeansSilence) {
    const struct {
        int32_t before;
        int32_t after;
    } cases[] = {{-1, 0}, {0, 0}, {5, 5}}; // a positive mode from a file is kept
    for (const auto& c : cases) {
        resetEngineState();
        engine.soundMode = c.before;
        applyStartSettings();
        EXPECT_EQ(engine.soundMode, c.after) << c.before;
    }
}

} // namespace
