#include "details.h"

#include <gtest/gtest.h>

#include <cmath>

#include "chart.h"
#include "manager_fixture.h"

namespace {

uint32_t pixel(int x, int y) {
    return plat::readPixel(0, x, y);
}
// Set pixels of a text drawn in colour inside a box.
int inked(int x1, int y1, int x2, int y2, uint32_t colour = 0xFFFFFF) {
    int n = 0;
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y) n += pixel(x, y) == colour;
    return n;
}

class DetailsTest : public ManagerTest {
  protected:
    void SetUp() override {
        ManagerTest::SetUp();
        std::filesystem::current_path(folder);
        manager.userName = "anna";
        manager.engineRevision = 0x2002742C;
        std::filesystem::create_directories(folder / "benutzer" / "anna");
        openManagerScreen();
        entry.statistics->currentRuleSet = 1;
        entry.ruleSetCount = 1;
    }
    PreviewLayout layoutOf(const std::string& content) {
        PreviewLayout layout;
        std::vector<PreviewPile> templates;
        readPreviewLayout(entry, layout, content, templates);
        return layout;
    }
    CatalogEntry entry;
};

const char* const fixture = R"(
<vorlage typ="stapel" id="reihe" kuerzel="R"><max>13</max><richtung>unten</richtung></vorlage>
<feld typ="stock" id="talon" x="1" y="1"><max>frei</max>
  <lege anz="3" typ="verdeckt">frei</lege></feld>
<feld typ="reihe" id="r1" x="10" y="1"><lege anz="2" typ="verdeckt"/><lege/></feld>
<feld typ="reihe" id="r2" x="20" y="1" kuerzel="7x"><max>5</max><lege anz="7"/></feld>
<feld typ="reihe" id="r3" x="30" y="1"><max>5</max><sichtbar>3</sichtbar><lege anz="7"/></feld>
<feld typ="keller" id="k" x="1" y="10"><lage>quer</lage><lege/></feld>
<feld typ="unbekannt" id="u" x="10" y="10"><lege/></feld>
<feld typ="grund" id="far" x="500" y="900"></feld>
<level id="2"><feld typ="grund" id="hidden" x="1" y="1"/></level>
<punktemax>104</punktemax>
)";

TEST_F(DetailsTest, TheLayoutTakesKindsTemplatesAndChildren) {
    const PreviewLayout layout = layoutOf(fixture);
    ASSERT_EQ(layout.previewPileCount, 7); // the level's pile is not read
    const PreviewPile& talon = layout.previewPiles[1];
    EXPECT_EQ(talon.letter, 'S');
    EXPECT_EQ(talon.dealtCount, 3);
    EXPECT_EQ(talon.dealtFaceDown[2], 1);
    const PreviewPile& r1 = layout.previewPiles[2];
    EXPECT_EQ(r1.letter, 'R');
    EXPECT_EQ(r1.capacity, 13);
    EXPECT_EQ(r1.direction, 2);
    EXPECT_EQ(r1.dealtCount, 3);
    EXPECT_EQ(r1.dealtFaceDown[1], 1);
    EXPECT_EQ(r1.dealtFaceDown[2], 0);
    EXPECT_EQ(layout.previewPiles[3].letter, '7');
    EXPECT_EQ(layout.previewPiles[4].visible, 3);
    EXPECT_EQ(layout.previewPiles[5].letter, 'k');
    EXPECT_EQ(layout.previewPiles[5].capacity, 1);
    EXPECT_EQ(layout.previewPiles[5].flags, crosswiseFlag);
    EXPECT_EQ(layout.previewPiles[6].letter, 'X');
    EXPECT_EQ(layout.previewPiles[6].capacity, 0);
    EXPECT_EQ(layout.previewPiles[7].gridX, 32); // held to the table
    EXPECT_EQ(layout.previewPiles[7].gridY, 20);
    EXPECT_EQ(entry.pointsMax, 104);
}

TEST_F(DetailsTest, TheMiniatureDrawsBoxesGreyFaceDownCardsAndLetters) {
    drawMiniature(layoutOf(fixture));
    EXPECT_EQ(pixel(20, 15), 0xFFFFFFu); // the frame
    EXPECT_EQ(pixel(190, 135), 0xFFFFFFu);
    // The stock: three face-down cards without a direction, all on one place.
    EXPECT_EQ(pixel(26, 30), 0x999999u);
    // r1 downwards: two grey cards, then a black one at 5 * (1 + 4) + 17.
    EXPECT_EQ(pixel(75, 25), 0x999999u);
    EXPECT_EQ(pixel(75, 35), 0x999999u);
    EXPECT_EQ(pixel(71, 44), 0x000000u);
    EXPECT_EQ(pixel(70, 42), 0xFFFFFFu); // its outline
    EXPECT_EQ(pixel(75, 57), 0xFFFFFFu); // the outline's bottom: the last card ends at 42 + 15
    // r2: max 5 of 7 cards, the last at y 5 * 9 + 17 = 62; r3: three cards, nothing at the fourth.
    EXPECT_EQ(pixel(120, 77), 0xFFFFFFu);
    EXPECT_EQ(pixel(170, 52), 0xFFFFFFu); // r3's third card ends at 37 + 15
    EXPECT_EQ(pixel(175, 60), 0x000000u); // no box on the place of the fourth, only its letter
    EXPECT_GT(inked(172, 58, 180, 73), 5);
    // The crosswise cellar: 15 x 10 at (5 + 20 + 2, 50 + 17 - 2).
    EXPECT_EQ(pixel(27, 65), 0xFFFFFFu);
    EXPECT_EQ(pixel(42, 75), 0xFFFFFFu);
    EXPECT_EQ(pixel(30, 70), 0x000000u);
    // A pile without capacity: only its letter at its own place.
    EXPECT_EQ(pixel(70, 67), 0x000000u);
    EXPECT_GT(inked(72, 68, 80, 83), 5);
}

TEST_F(DetailsTest, TheTableSizeIsHeldToItsLimits) {
    const std::tuple<const char*, int, int> cases[] = {
        {"10x5", 32, 20}, {"150x90", 100, 70}, {"", 32, 20}, {"40x30", 40, 30}, {"16x10", 16, 10}};
    for (const auto& [fenster, w, h] : cases) {
        PreviewLayout layout;
        readTableSize(fenster, layout);
        EXPECT_EQ(layout.gridWidth, w) << fenster;
        EXPECT_EQ(layout.gridHeight, h) << fenster;
    }
}

TEST(DetailsText, InstructionsBreakAtPairsAndAtTheLastBlankBefore95) {
    const std::string word9 = "abcdefgh ";
    std::string long_;
    for (int i = 0; i < 12; ++i) long_ += word9; // 108 characters
    const std::vector<std::string> broken = breakInstructions(long_ + "Ende\\nZwei");
    ASSERT_EQ(broken.size(), 3u);
    EXPECT_EQ(broken[0], long_.substr(0, 89)); // the blank at position 90 is the last before 95
    EXPECT_EQ(broken[1], long_.substr(90, 17) + " Ende");
    EXPECT_EQ(broken[2], "Zwei");
    EXPECT_EQ(breakInstructions(""), std::vector<std::string>{""});
    const std::vector<std::string> solid = breakInstructions(std::string(200, 'x'));
    ASSERT_EQ(solid.size(), 3u);
    EXPECT_EQ(solid[0].size(), 94u);
    for (const std::string& line : breakInstructions(long_ + long_)) EXPECT_LE(line.size(), 94u);
}

TEST(DetailsText, AveragesHaveOneDecimalAtMost) {
    const std::tuple<int, int, const char*> cases[] = {
        {1296, 100, "13"}, {1234, 100, "12.3"}, {0, 5, "0"}, {-10, 5, "0"}, {7, 2, "3.5"}, {120, 10, "12"}};
    for (const auto& [points, games, text] : cases) EXPECT_EQ(averageText(points, games), text);
}

class ChartTest : public DetailsTest {
  protected:
    void games(int n, int points) {
        PatienceStatistics& s = *entry.statistics;
        s.losses[1] = n;
        for (int slot = 1; slot <= std::min(n, 25); ++slot) s.history[1][size_t(slot)] = points + slot % 2;
    }
};

TEST_F(ChartTest, PointsAndAveragesForNoneTenAndThirtyGames) {
    entry.pointsMax = 104;
    // The y of v is 160 - v: a point for every game counted, at most 25.
    const std::tuple<int, int, std::string> cases[] = {{0, 0, "0"}, {10, 40, "40.5"}, {30, 20, "20.5"}};
    for (const auto& [n, points, average] : cases) {
        entry.statistics = std::make_shared<PatienceStatistics>();
        entry.statistics->currentRuleSet = 1;
        games(n, points);
        EXPECT_EQ(recentAverageText(entry), average) << n;
        drawHistoryChart(entry);
        const int shown = std::min(n, 25);
        for (int j = 1; j <= shown; ++j) {
            const int y = 160 - (points + j % 2);
            EXPECT_EQ(pixel(5 * (j - 1) + 630, y), 0xFFFFFFu) << n << " " << j;
        }
        EXPECT_EQ(pixel(5 * shown + 632, 160 - points - 5), 0u) << n; // nothing after the last game
        // The dashed recent average, grey, through x 700.
        const int averageY = int(std::lround(160 - std::stod(average)));
        if (n > 0) {
            // Past the last game nothing covers it: three pixels in four.
            const int from = 5 * shown + 633;
            EXPECT_GT(inked(from, averageY, 762, averageY, 0xBBBBBB), (762 - from) / 2) << n;
        } else {
            EXPECT_EQ(inked(600, 60, 800, 150, 0xBBBBBB), 0); // no line without a game
        }
        // "25 Spiele: " and the average: wider for "40.5" than for "0".
        EXPECT_GT(inked(600 + 8 * 11, 227, 600 + 8 * 11 + 8 * int(average.size()) - 1, 243), 5) << n;
    }
    EXPECT_EQ(pixel(630, 100), 0xFFFFFFu); // the axis
}

TEST_F(ChartTest, TheOverallAverageIsDottedAndTheTopLabelMovesForThreeDigits) {
    entry.overallAverage = 26;
    entry.pointsMax = 52;
    drawHistoryChart(entry);
    const int dots = inked(630, 108, 762, 108, 0xBBBBBB);
    EXPECT_GT(dots, 20);
    EXPECT_LT(dots, 60); // one pixel in four
    EXPECT_GT(inked(605, 48, 620, 63), 0);
    EXPECT_EQ(inked(597, 48, 604, 63), 0);
    entry.pointsMax = 150;
    drawHistoryChart(entry);
    EXPECT_GT(inked(597, 48, 604, 63), 0);
    entry.pointsMax = 0; // no punktemax: the chart still draws, inside its area
    games(3, 10);
    drawHistoryChart(entry);
    EXPECT_EQ(pixel(630, 160 - 104), 0xFFFFFFu); // the highest value at the top tick
}

// Counts read from a statistics file may each stand at the int32 limit, and a
// pile anywhere in the int32 range: the figures are those of the counts, and
// a pile that far off is held where it is never seen.
TEST_F(ChartTest, CountsAtTheLimitAndPilesFarOffKeepTheirArithmetic) {
    entry.pointsMax = 104; // a point's y is 160 - its points
    PatienceStatistics& s = *entry.statistics;
    s.wins[1] = INT32_MAX;
    s.losses[1] = INT32_MAX;
    for (int slot = 1; slot <= 25; ++slot) s.history[1][size_t(slot)] = 10;
    EXPECT_EQ(recentAverageText(entry), "10");
    EXPECT_EQ(averageText(INT32_MAX, int64_t(INT32_MAX) * 2), "0.5");
    drawHistoryChart(entry);
    EXPECT_EQ(pixel(5 * 24 + 630, 160 - 10), 0xFFFFFFu); // all 25 games drawn
    const PreviewLayout layout = layoutOf("<feld typ=\"grund\" id=\"a\" x=\"-2147483648\" y=\"-1e300\"/>"
                                          "<feld typ=\"grund\" id=\"b\" x=\"3\" y=\"-2147483648\">"
                                          "<richtung>unten</richtung><lege anz=\"300\"/></feld>");
    ASSERT_EQ(layout.previewPileCount, 2);
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(layout.previewPiles[size_t(i)].gridY, -4 * maxPreviewCards);
    plat::fillBox(0, 0, 799, 599, 0x000000);
    drawMiniature(layout);
    EXPECT_EQ(inked(21, 16, 5 * layout.gridWidth + 29, 5 * layout.gridHeight + 34), 0); // nothing in view
}

TEST_F(DetailsTest, TheRuleSetSwitchRebuildsTheViewForTheNextRuleSet) {
    writeFile("spiele/zwei.xml",
              description("Zwei", "<regel id=\"a\"><feld typ=\"grund\" id=\"g\" x=\"1\" y=\"1\"/>"
                                  "<punktemax>10</punktemax></regel>"
                                  "<regel id=\"b\"><feld typ=\"grund\" id=\"g\" x=\"20\" y=\"1\"/>"
                                  "<punktemax>20</punktemax></regel>"));
    entry.fileName = "zwei";
    entry.ruleSetCount = 2;
    entry.ruleIds[1] = "a";
    entry.ruleIds[2] = "b";
    entry.ruleTexts[1] = "Erste";
    entry.ruleTexts[2] = "Zweite";
    entry.instructions = "Kurz.";
    // textTop 280; one line; the button at 280 + 17 + 20 + 58.
    const std::string press = "move 30 385\n";
    script("10 " + press + "20 down 1\n30 up 1\n200 screenshot /dev/null\n300 down 1\n310 up 1\n500 key x\n");
    EXPECT_EQ(showDetails(entry), 0);
    EXPECT_EQ(entry.statistics->currentRuleSet, 1); // twice: back to the first
    EXPECT_EQ(entry.pointsMax, 10);
    EXPECT_EQ(manager.buttons.ruleSetLabel.caption.size(), 83u);
    EXPECT_EQ(manager.buttons.ruleSetLabel.caption.substr(0, 12), "Regel: Erste");
    EXPECT_EQ(plat::memory::windowTitle(), "Quendalor - Patiencen-Manager");
    script("10 " + press + "20 down 1\n30 up 1\n300 key x\n");
    showDetails(entry);
    EXPECT_EQ(entry.statistics->currentRuleSet, 2);
    EXPECT_EQ(entry.pointsMax, 20);
}

TEST_F(DetailsTest, TheViewShowsStatisticsAndGoesBackWithTheScreenRestored) {
    writeFile("spiele/eins.xml", description("Eins", "<feld typ=\"grund\" id=\"g\" x=\"1\" y=\"1\"/>"));
    entry.fileName = "eins";
    entry.titleName = "Eins";
    entry.requiredBuild = 999999; // needs a newer engine: a warning and no "starten"
    entry.statistics->wins[1] = 1;
    entry.statistics->losses[1] = 2;
    entry.statistics->totalPoints[1] = 40;
    plat::fillBox(0, 0, 799, 599, 0x123456);
    script("10 move 740 562\n20 down 1\n200 screenshot " + (folder / "view.bmp").string() + "\n300 up 1\n");
    EXPECT_EQ(showDetails(entry), 0);
    EXPECT_EQ(pixel(400, 300), 0x123456u);
    plat::Image view = plat::createImage(800, 600);
    ASSERT_TRUE(plat::loadBmp((folder / "view.bmp").string(), view));
    int red = 0;
    for (int x = 20; x < 600; ++x)
        for (int y = 260; y < 276; ++y) red += plat::imagePixel(view, x, y) == 0xFF1111;
    EXPECT_GT(red, 100);                                    // the warning above the text
    EXPECT_EQ(plat::imagePixel(view, 570, 560), 0x000000u); // no "starten" frame
    EXPECT_EQ(plat::imagePixel(view, 700, 560), 0xFFFFFFu); // "zurück" drawn pressed
    script("10 close\n");
    EXPECT_EQ(showDetails(entry), -27);
}

TEST_F(DetailsTest, AnOnlineEntryThatIsNotInstalledSaysSoAndCannotStart) {
    manager.listMode = onlineListMode;
    writeFile("updateserver", "127.0.0.2\n"); // nobody listens there
    entry.fileName = "neu";
    entry.inactive = -1;
    entry.instructions = "Text.";
    script("100 screenshot " + (folder / "view.bmp").string() + "\n200 key x\n");
    EXPECT_EQ(showDetails(entry), 0);
    plat::Image view = plat::createImage(800, 600);
    ASSERT_TRUE(plat::loadBmp((folder / "view.bmp").string(), view));
    int text = 0;
    for (int x = 20; x < 400; ++x)
        for (int y = 317; y < 333; ++y) text += plat::imagePixel(view, x, y) == 0xFFFFFF;
    EXPECT_GT(text, 100); // "Diese Patience ist zur Zeit nicht installiert."
    EXPECT_EQ(plat::imagePixel(view, 570, 560), 0x000000u);         // no "starten" frame
    EXPECT_EQ(plat::imagePixel(view, 5 * 32 + 30, 100), 0xFFFFFFu); // the empty table's frame
    EXPECT_EQ(inked(600, 20, 800, 243), 0);                         // and no chart
}

} // namespace

namespace {

TEST_F(DetailsTest, TheTextBlockStartsBelowALargeTableButNeverAbove280) {
    const std::pair<const char*, int> cases[] = {{"150x90", 400}, {"10x5", 280}, {"40x40", 280}};
    for (const auto& [fenster, textTop] : cases) {
        writeFile("spiele/gross.xml", std::string("<?xml version=\"1.0\"?>\n<spiel name=\"G\" fenster=\"") +
                                          fenster + "\"></spiel>\n");
        entry.fileName = "gross";
        entry.instructions = "Anleitung";
        script("100 screenshot " + (folder / "view.bmp").string() + "\n200 key x\n");
        showDetails(entry);
        plat::Image view = plat::createImage(800, 600);
        ASSERT_TRUE(plat::loadBmp((folder / "view.bmp").string(), view));
        int above = 0, at = 0;
        for (int x = 20; x < 92; ++x)
            for (int y = 0; y < 16; ++y) {
                above += y < 12 && plat::imagePixel(view, x, textTop - 12 + y) == 0xFFFFFF; // below the frame
                at += plat::imagePixel(view, x, textTop + y) == 0xFFFFFF;
            }
        EXPECT_GT(at, 40) << fenster;
        EXPECT_EQ(above, 0) << fenster;
    }
}

} // namespace
