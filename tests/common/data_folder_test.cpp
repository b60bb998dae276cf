// Where both programs look for the files they share.
#include "data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/platform_fixture.h"

namespace {

// The data path is put in front exactly as given, with no separator added, so "daten\\" and "anna"
// give "daten\\benutzer\\anna". An empty data path leaves every path relative to the current
// folder. The files inside a user's folder are then joined to it with a backslash.
TEST(DataFolderTest, TheUsersFilesAndTheDescriptions) {
    EXPECT_EQ(userFolder("", "anna"), "benutzer\\anna");
    const std::string folder = userFolder("daten\\", "anna");
    EXPECT_EQ(folder, "daten\\benutzer\\anna");
    EXPECT_EQ(settingsFileIn(folder), "daten\\benutzer\\anna\\einstellung");
    EXPECT_EQ(inactiveListIn(folder), "daten\\benutzer\\anna\\inaktiv");
    EXPECT_EQ(saveGameFileIn(folder, "klondike"), "daten\\benutzer\\anna\\klondike.sav");
    EXPECT_EQ(statisticsFileIn(folder, "klondike"), "daten\\benutzer\\anna\\klondike.stat");
    EXPECT_EQ(descriptionFile("daten\\", "klondike"), "daten\\spiele\\klondike.xml");
    EXPECT_EQ(descriptionFile("", "klondike"), "spiele\\klondike.xml");
}

// Makes the fixture's folder the current directory for each test, so that readDataPath, which
// takes no argument, finds "datenpfad" there. TearDown goes back to the previous directory before
// the base fixture's own teardown runs.
class DataPathTest : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        PlatformTest::TearDown();
    }
    std::filesystem::path previous;
};

// Each case overwrites "datenpfad" in binary mode, so its bytes, line ends included, reach
// readDataPath unchanged. The temporary stream is closed at the end of its statement, before the
// read.
TEST_F(DataPathTest, LineOneOfTheFileOrNothing) {
    EXPECT_EQ(readDataPath(), ""); // no file: the program folder
    const struct {
        std::string bytes;
        std::string dataPath;
    } cases[] = {
        {"/srv/patiencen/\r\nzweite Zeile\r\n", "/srv/patiencen/"},
        {"daten\\\n", "daten\\"},
        {"", ""},
        {"/srv/\r\n" + std::string(5000, 'x'), ""}, // far beyond one line: not read
    };
    for (const auto& c : cases) {
        std::ofstream(folder / "datenpfad", std::ios::binary) << c.bytes;
        EXPECT_EQ(readDataPath(), c.dataPath) << c.bytes.substr(0, 20);
    }
}

} // namespace
