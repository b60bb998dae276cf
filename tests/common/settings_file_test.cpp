// The settings file as the shared reader hands it to either program.
#include "settings_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/platform_fixture.h"

namespace {

class SettingsFileTest : public PlatformTest {
  protected:
    // Binary mode keeps the CR LF pairs as written; the temporary stream is closed at the end of
    // the statement, before any read.
    void write(const std::string& bytes) { std::ofstream(path("einstellung"), std::ios::binary) << bytes; }
};

TEST_F(SettingsFileTest, TheFiveLinesAndTheBackMode) {
    // Each case holds raw file bytes and the fields they must give: the second line splits into
    // card back and back mode only when it ends in a blank followed by exactly one character.
    const struct {
        std::string bytes;
        std::string cardSet;
        std::string cardBack;
        bool hasBackMode;
        int32_t backMode;
        std::string sound;
        std::string animation;
        std::string tableColour;
    } cases[] = {
        {"56standard\r\n48standard 2\r\n 0\r\n-1\r\n&h008000\r\n", "56standard", "48standard", true, 2, " 0",
         "-1", "&h008000"},
        {"40standard\nx\n-1\n-1\n&h123456\n", "40standard", "x", false, 0, "-1", "-1",
         "&h123456"},                                        // LF ends too
        {"40a\r\n2 1\r\n", "40a", "2", true, 1, "", "", ""}, // missing lines read as empty
        {"40a\r\n 1\r\n", "40a", "", true, 1, "", "", ""},
        {"40a\r\nab 12\r\n", "40a", "ab 12", false, 0, "", "", ""}, // the mode is one character
        {"40a\r\nab \r\n", "40a", "ab ", false, 0, "", "", ""},
        {"40a\r\nab  \r\n", "40a", "ab  ", false, 0, "", "", ""},
        {"40a\r\nab x\r\n", "40a", "ab", true, 0, "", "", ""}, // not a digit: the value 0
        {"", "", "", false, 0, "", "", ""},
    };
    // The same file is rewritten for every case and a fresh SettingsFile is used, so no field
    // carries over from the case before.
    for (const auto& c : cases) {
        write(c.bytes);
        SettingsFile settings;
        // Even the empty file reads successfully; it only leaves every field empty.
        ASSERT_TRUE(readSettingsFileAt(path("einstellung"), settings)) << c.bytes;
        EXPECT_EQ(settings.cardSet, c.cardSet) << c.bytes;
        EXPECT_EQ(settings.cardBack, c.cardBack) << c.bytes;
        EXPECT_EQ(settings.hasBackMode, c.hasBackMode) << c.bytes;
        EXPECT_EQ(settings.backMode, c.backMode) << c.bytes;
        EXPECT_EQ(settings.sound, c.sound) << c.bytes;
        EXPECT_EQ(settings.animation, c.animation) << c.bytes;
        EXPECT_EQ(settings.tableColour, c.tableColour) << c.bytes;
    }
}

TEST_F(SettingsFileTest, AMissingOrOversizedFileLeavesTheSettingsAlone) {
    SettingsFile settings;
    settings.cardSet = "kept";
    // No file was written yet, so this first read finds the file missing.
    EXPECT_FALSE(readSettingsFileAt(path("einstellung"), settings));
    // A second line of 5000 characters makes the read fail as a whole.
    write("48standard\r\n" + std::string(5000, 'x') + "\r\n");
    EXPECT_FALSE(readSettingsFileAt(path("einstellung"), settings));
    // Neither failed read touched the field set beforehand.
    EXPECT_EQ(settings.cardSet, "kept");
}

} // namespace
