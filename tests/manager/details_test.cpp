#include "details.h"

#include <gtest/gtest.h>

#include <cmath>

#include "catalog.h"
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

// One pile of three cards from grid (10, 10), fanned each of the four ways:
// "oben" and "links" go up and left, two grid units (10 pixels) a card.
TEST_F(DetailsTest, TheMiniatureFansEachOfTheFourWays) {
    const std::tuple<const char*, int, int> cases[] = {
        {"oben", 0, -1}, {"unten", 0, 1}, {"links", -1, 0}, {"rechts", 1, 0}};
    for (const auto& [direction, dx, dy] : cases) {
        plat::clearScreen(0);
        drawMiniature(layoutOf(std::string("<feld typ=\"stapel\" id=\"p\" x=\"10\" y=\"10\"><max>3</max>"
                                           "<richtung>") +
                               direction + "</richtung><lege anz=\"3\"/></feld>"));
        for (int k = 0; k < 3; ++k) {
            const int x = 70 + 10 * k * dx, y = 67 + 10 * k * dy; // 5 * 10 + 20, 5 * 10 + 17
            // The edge that the next card leaves uncovered: the one away from the fan.
            const int ex = dx < 0 ? x + 10 : dx > 0 ? x : x + 5;
            const int ey = dy < 0 ? y + 15 : dy > 0 ? y : y + 7;
            EXPECT_EQ(pixel(ex, ey), 0xFFFFFFu) << direction << " card " << k;
        }
        // Nothing on the other side of the pile's place.
        EXPECT_EQ(pixel(70 - 10 * dx + 5, 67 - 10 * dy + 7), 0u) << direction;
        // The letter on the last card.
        EXPECT_GT(inked(72 + 20 * dx, 68 + 20 * dy, 79 + 20 * dx, 83 + 20 * dy), 5) << direction;
    }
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
    // "Regel: " and the rule text held to 83 characters fill the label's 720
    // pixels, so that the caption starts at its left edge.
    const ScreenButton& label = manager.buttons.ruleSetLabel;
    EXPECT_EQ(label.caption, "Regel: Erste" + std::string(78, ' '));
    EXPECT_EQ(label.x + label.width / 2 - 4 * int(label.caption.size()), 50);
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

namespace {

// The details view below the instructions: the statistics, the rule set
// switch and its label lie wholly in the window, above the buttons, and
// nothing drawn there overlaps anything else.
class DetailsFitTest : public DetailsTest {
  protected:
    plat::Image shownView(CatalogEntry& shown) {
        script("100 screenshot " + (folder / "view.bmp").string() + "\n200 key x\n");
        EXPECT_EQ(showDetails(shown), 0);
        plat::Image view = plat::createImage(800, 600);
        EXPECT_TRUE(plat::loadBmp((folder / "view.bmp").string(), view));
        return view;
    }
    static bool rowInked(const plat::Image& view, int y, int x1, int x2) {
        for (int x = x1; x <= x2; ++x)
            if (plat::imagePixel(view, x, y) == 0xFFFFFF) return true;
        return false;
    }
    // Runs of inked rows from y 280 down, right of the switch and left of the buttons.
    static std::vector<std::pair<int, int>> textBands(const plat::Image& view) {
        std::vector<std::pair<int, int>> bands;
        for (int y = 280; y < 600; ++y) {
            if (!rowInked(view, y, 44, 560)) continue;
            if (!bands.empty() && bands.back().second == y - 1)
                bands.back().second = y;
            else
                bands.push_back({y, y});
        }
        return bands;
    }
    void expectTailFits(const plat::Image& view, const CatalogEntry& shown, const std::string& name) {
        const ManagerButtons& b = manager.buttons;
        const int buttonTop = std::min(b.startButton.y, b.backButton.y);
        // Text lines are 17 pixels apart and 16 high: a taller band is two texts on each other.
        const auto bands = textBands(view);
        ASSERT_GE(bands.size(), 2u) << name;
        for (const auto& [top, bottom] : bands) EXPECT_LE(bottom - top, 15) << name << " at " << top;
        EXPECT_LT(bands.back().second, buttonTop) << name;
        // Below the buttons' top edge only the buttons themselves are drawn.
        for (int y = buttonTop - 1; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                const bool onButton =
                    hitScreenButton(b.startButton, x, y) || hitScreenButton(b.backButton, x, y);
                if (!onButton && plat::imagePixel(view, x, y) == 0xFFFFFF) {
                    ADD_FAILURE() << name << ": drawn at " << x << "," << y;
                    return;
                }
            }
        if (shown.ruleSetCount < 2) return;
        const ScreenButton& sw = b.ruleSetButton;
        const ScreenButton& label = b.ruleSetLabel;
        EXPECT_LT(sw.y + sw.height, buttonTop) << name;
        EXPECT_LT(label.y + 16, buttonTop) << name;
        EXPECT_EQ(plat::imagePixel(view, sw.x, sw.y), 0xFFFFFFu) << name;
        EXPECT_EQ(plat::imagePixel(view, sw.x + 19, sw.y + 19), 0xFFFFFFu) << name;
        EXPECT_GE(bands.back().first, label.y + 1) << name; // the label is the last text
        // The two statistics lines, and the free rows above them.
        const int statistics = sw.y - 58;
        EXPECT_TRUE(rowInked(view, statistics + 8, 20, 560)) << name;
        EXPECT_TRUE(rowInked(view, statistics + 28, 20, 560)) << name;
        for (int y = statistics - 4; y < statistics; ++y) EXPECT_FALSE(rowInked(view, y, 20, 780)) << name;
    }
    // True when text at (x, y) is exactly what the view shows in its cells.
    static bool textAt(const plat::Image& view, int x, int y, const std::string& text) {
        plat::clearScreen(0);
        plat::drawText(x, y, text, 0xFFFFFF);
        for (int py = y; py < y + 16; ++py)
            for (int px = x; px < x + 8 * int(text.size()); ++px)
                if ((plat::readPixel(plat::workPage(), px, py) == 0xFFFFFF) !=
                    (plat::imagePixel(view, px, py) == 0xFFFFFF))
                    return false;
        return true;
    }
};

TEST_F(DetailsFitTest, TwentyLinesOfInstructionsGiveWayToTheStatisticsAndTheSwitch) {
    writeFile("spiele/lang.xml", description("Lang", "<regel id=\"a\"/><regel id=\"b\"/>"));
    entry.fileName = "lang";
    entry.ruleSetCount = 2;
    entry.ruleIds[1] = "a";
    entry.ruleIds[2] = "b";
    entry.ruleTexts[1] = "Erste";
    entry.ruleTexts[2] = "Zweite";
    for (int i = 1; i <= 20; ++i) entry.instructions += (i > 1 ? "\\n" : "") + ("Zeile " + std::to_string(i));
    const plat::Image view = shownView(entry);
    expectTailFits(view, entry, "20 lines");
    // From y 280, ten lines fit; the tenth says that more would follow.
    EXPECT_TRUE(textAt(view, 20, 280 + 17 * 8, "Zeile 9"));
    EXPECT_TRUE(textAt(view, 20, 280 + 17 * 9, "Zeile 10..."));
    EXPECT_FALSE(textAt(view, 20, 280 + 17 * 10, "Zeile 11"));
    // A short text is shown whole, without the dots.
    entry.instructions = "Kurz.";
    EXPECT_TRUE(textAt(shownView(entry), 20, 280, "Kurz."));
    // A cut line that fills its width keeps the dots inside it.
    entry.instructions = std::string(1200, 'x'); // 13 lines of 94
    const plat::Image solid = shownView(entry);
    expectTailFits(solid, entry, "solid");
    EXPECT_TRUE(textAt(solid, 20, 280 + 17 * 9, std::string(91, 'x') + "..."));
}

TEST_F(DetailsFitTest, ALongRuleTextIsCutSoThatTheLabelStartsAtItsLeftEdge) {
    writeFile("spiele/regeln.xml", description("Regeln", "<regel id=\"a\"/><regel id=\"b\"/>"));
    entry.fileName = "regeln";
    entry.ruleSetCount = 2;
    entry.ruleIds[1] = "a";
    entry.ruleIds[2] = "b";
    entry.ruleTexts[1] = std::string(80, 'r') + "abcdefgh";
    entry.instructions = "Kurz.";
    const plat::Image view = shownView(entry);
    const ScreenButton& label = manager.buttons.ruleSetLabel;
    EXPECT_EQ(label.caption, "Regel: " + std::string(80, 'r') + "abc");
    EXPECT_TRUE(textAt(view, 50, label.y + 1, label.caption));
}

// Every shipped patience, as the catalog reads it: its details view keeps its
// statistics, switch, label and buttons in the window and apart.
TEST_F(DetailsFitTest, EveryShippedPatienceFitsItsDetailsView) {
    const std::filesystem::path shipped =
        std::filesystem::path(FIXTURE_DIR) / ".." / ".." / "data" / "spiele";
    int descriptions = 0;
    for (const auto& file : std::filesystem::directory_iterator(shipped))
        if (file.path().extension() == ".xml") {
            std::filesystem::copy_file(file.path(), folder / "spiele" / file.path().filename());
            ++descriptions;
        }
    scanCatalog();
    ASSERT_EQ(int(manager.installedEntries.size()), descriptions);
    ASSERT_GT(descriptions, 10);
    for (CatalogEntry& shown : manager.installedEntries) {
        const plat::Image view = shownView(shown);
        expectTailFits(view, shown, shown.fileName);
    }
}

} // namespace
