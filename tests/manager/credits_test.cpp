#include "credits.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "manager_fixture.h"
#include "text_convert.h"

namespace {

class CreditsTest : public ManagerTest {};

// The page names where the licence terms lie, and that file ships in the
// program folder; the card index font stands beside the decks and the console font.
TEST_F(CreditsTest, TheCreditsNameTheLicenceFileAndEveryFontAndDeck) {
    std::string all;
    for (const std::string& line : creditLines()) all += line + "\n";
    const size_t named = all.find("COPYING im Programmordner");
    ASSERT_NE(named, std::string::npos);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(STAGE_DIR) / "COPYING"));
    EXPECT_GT(std::filesystem::file_size(std::filesystem::path(STAGE_DIR) / "COPYING"), 10000u);
    for (const char* source : {"DejaVu Sans Condensed Bold", "fonts-dejavu-extra", "console-data",
                               "Nicu White", "Paris", "legen.ogg", "misch.ogg"})
        EXPECT_NE(all.find(source), std::string::npos) << source;
}

// Eight lines from x 40, each whole inside the 800 pixels of the window.
TEST_F(CreditsTest, EveryLineIsDrawnWholeInsideTheWindow) {
    openManagerScreen();
    script("100 screenshot " + (folder / "credits.bmp").string() + "\n200 key x\n");
    showCredits();
    plat::Image page = plat::createImage(800, 600);
    ASSERT_TRUE(plat::loadBmp((folder / "credits.bmp").string(), page));
    const int tops[] = {80, 100, 120, 200, 220, 240, 260, 280};
    for (int i = 0; i < creditLineCount; ++i) {
        std::string line = creditLines()[size_t(i)];
        convertUmlauts(line, 0);
        EXPECT_LE(40 + 8 * int(line.size()), 800) << line;
        int inked = 0;
        for (int y = tops[i]; y < tops[i] + 16; ++y)
            for (int x = 40; x < 800; ++x) inked += plat::imagePixel(page, x, y) == 0xFFFFFF;
        EXPECT_GT(inked, 100) << line;
    }
}

} // namespace
