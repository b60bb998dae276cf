/*
 * Drives the list page with scripted input and checks its layout, paging and returned codes. Tests
 * build named entries with entries(), then either draw them with drawListPage and inspect
 * manager.entryButtons and screen pixels, or feed a script through run() to runListPage and check
 * the returned action. firstRow carries the paging state from one run into the next.
 */
#include "list_page.h"

#include <gtest/gtest.h>

#include "manager_fixture.h"

namespace {

// Moves to (x, y), then presses and releases button 1 ten and twenty ms later: click(100, 82)
// gives stamps 10, 20 and 30, which script() then shifts past the present virtual time.
std::string click(int x, int y, int at = 10) {
    const std::string t = std::to_string(at);
    return t + " move " + std::to_string(x) + " " + std::to_string(y) + "\n" + std::to_string(at + 10) +
           " down 1\n" + std::to_string(at + 20) + " up 1\n";
}

class ListPageTest : public ManagerTest {
  protected:
    void SetUp() override {
        ManagerTest::SetUp();
        manager.engineRevision = 0x2002742C;
        openManagerScreen();
    }
    static std::vector<CatalogEntry> entries(int n) {
        std::vector<CatalogEntry> list(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) list[size_t(i)].displayName = "Patience " + std::to_string(i);
        return list;
    }
    // runListPage writes the new first row back into firstRow, so each run pages on from where the
    // previous one left it.
    int32_t run(const std::vector<CatalogEntry>& list, const std::string& events) {
        script(events);
        return runListPage(list, firstRow);
    }
    static uint32_t pixel(int x, int y) { return plat::readPixel(0, x, y); }
    int32_t firstRow = 0;
};

// Column 0 fills before column 1, the first columns taking the remainder: 10 entries split 4, 3, 3
// and 46 split 16, 15, 15. Entry 4 of 10 thus opens column 1 at x 275, y 70, with its info button
// at x 500.
TEST_F(ListPageTest, EntriesFillTheColumnsOneAfterAnother) {
    const std::pair<int, std::vector<int>> cases[] = {
        {10, {4, 3, 3}}, {45, {15, 15, 15}}, {46, {16, 15, 15}}};
    for (const auto& [n, perColumn] : cases) {
        auto list = entries(n);
        drawListPage(list, 0);
        int i = 0;
        for (int c = 0; c < 3; ++c) {
            for (int r = 0; r < perColumn[size_t(c)]; ++r, ++i) {
                const ScreenButton& button = manager.entryButtons[size_t(i)];
                if (r >= pageRows) {
                    EXPECT_EQ(button.x, -1) << n << " " << i; // below the page: takes no click
                    continue;
                }
                EXPECT_EQ(button.x, c * 265 + 10) << n << " " << i;
                EXPECT_EQ(button.y, r * 30 + 70) << n << " " << i;
                EXPECT_EQ(manager.entryInfoButtons[size_t(i)].x, c * 265 + 235);
            }
        }
        // The paging buttons only for more than 45 entries.
        EXPECT_EQ(pixel(11, 551), n > 45 ? 0xFFFFFFu : 0u) << n; // "weiter" usable
        EXPECT_EQ(pixel(91, 551), n > 45 ? 0x555555u : 0u) << n; // "zurück" disabled at the top
    }
}

TEST_F(ListPageTest, AnEmptyListSaysSoAndOnlyTheFixedButtonsReact) {
    std::vector<CatalogEntry> none;
    drawListPage(none, 0);
    int lit = 0;
    // Counts white pixels in the box from x 190 to 605 and y 200 to 215; more than 200 shows the
    // empty list's message was drawn.
    for (int x = 190; x < 190 + 8 * 52; ++x)
        for (int y = 200; y < 216; ++y) lit += pixel(x, y) == 0xFFFFFF;
    EXPECT_GT(lit, 200);
    // A click where the first entry would stand does nothing, but the fixed credits button at the
    // bottom still answers.
    EXPECT_EQ(run(none, click(100, 82)), actionNothing);
    EXPECT_EQ(run(none, click(300, 560)), actionCredits);
}

TEST_F(ListPageTest, CaptionsAreCutTo25Characters) {
    auto list = entries(1);
    list[0].displayName = std::string(30, 'x');
    drawListPage(list, 0);
    EXPECT_EQ(manager.entryButtons[0].caption, std::string(25, 'x'));
}

TEST_F(ListPageTest, PagingByButtonArrowAndWheel) {
    auto list = entries(46);
    // 46 entries take 16 rows per column, so paging down moves firstRow from 0 to 1: entry 15
    // rises to the fifteenth visible row and entry 0 leaves the page.
    EXPECT_EQ(run(list, click(40, 560)), actionPageDown);
    EXPECT_EQ(firstRow, 1);
    EXPECT_EQ(manager.entryButtons[15].y, 70 + 14 * 30); // rows 1 to 15 of the first column
    EXPECT_EQ(manager.entryButtons[0].x, -1);
    EXPECT_EQ(run(list, "10 key 255 P\n"), actionPageDown); // no further: 48 places hold 46 entries
    EXPECT_EQ(firstRow, 1);
    EXPECT_EQ(run(list, "10 move 400 300\n20 wheel +1\n"), actionPageUp);
    EXPECT_EQ(firstRow, 0);
    EXPECT_EQ(run(list, "10 move 400 300\n20 wheel -1\n"), actionPageDown);
    EXPECT_EQ(firstRow, 1);
    EXPECT_EQ(run(list, "10 key 255 H\n"), actionPageUp);
    EXPECT_EQ(run(list, "10 key 255 H\n"), actionPageUp);
    EXPECT_EQ(firstRow, 0);
    // A press anywhere that is released on "weiter" pages.
    EXPECT_EQ(run(list, "10 move 100 82\n20 down 1\n30 move 40 560\n40 up 1\n"), actionPageDown);
    EXPECT_EQ(firstRow, 1);
}

TEST_F(ListPageTest, AnEntryCountsOnlyWhenReleasedOnIt) {
    auto list = entries(10);
    // Entry 1 is column 0, row 1 at y 100, so y 112 hits it and returns its index; entry 3's info
    // button at x 235, y 160 returns 3 plus infoCodeBase.
    EXPECT_EQ(run(list, click(100, 112)), 1);
    EXPECT_EQ(run(list, click(245, 172)), 3 + infoCodeBase);
    EXPECT_EQ(run(list, "10 move 100 82\n20 down 1\n30 move 100 112\n40 up 1\n"), actionNothing);
    // Right, middle and both buttons together do not end the wait.
    EXPECT_EQ(run(list,
                  "10 move 100 82\n20 down 2\n30 up 2\n40 down 4\n50 up 4\n60 down 2\n70 down 1\n80 up 1\n"
                  "90 up 2\n200 key ESC\n"),
              actionEnd);
    EXPECT_EQ(run(list, "10 close\n"), actionEnd);
}

TEST_F(ListPageTest, AnEntryForANewerEngineTakesNoClickButItsQuestionMarkAnswers) {
    auto list = entries(3);
    list[1].requiredBuild = 160813;
    drawListPage(list, 0);
    EXPECT_EQ(pixel(275, 70), 0x555555u); // drawn disabled
    // Entry 1 heads the second column at x 275; a click on its body is ignored while its info
    // button at x 500 still answers.
    EXPECT_EQ(run(list, click(385, 82)), actionNothing);
    EXPECT_EQ(run(list, click(510, 82)), 1 + infoCodeBase);
    manager.engineRevision = 0; // no engine answered: every entry that names a build needs a newer one
    list[1].requiredBuild = 1;
    EXPECT_EQ(run(list, click(385, 82)), actionNothing);
}

TEST_F(ListPageTest, ModeButtonsSetTheListMode) {
    std::vector<CatalogEntry> none;
    // The last case leaves play mode chosen, which is the button the pixel check at x 300 below
    // expects drawn pressed.
    const std::tuple<int, int32_t, int32_t> cases[] = {{520, actionActivationList, activationListMode},
                                                       {420, actionOnlineList, onlineListMode},
                                                       {320, actionPlayList, playListMode}};
    for (const auto& [x, code, mode] : cases) {
        EXPECT_EQ(run(none, click(x, 30)), code);
        EXPECT_EQ(manager.listMode, mode);
    }
    drawListPage(none, 0);
    EXPECT_EQ(pixel(300, 40), 0xFFFFFFu); // the chosen one drawn pressed
    EXPECT_EQ(run(none, click(100, 30)), actionUser);
    EXPECT_EQ(run(none, click(450, 560)), actionSettings);
    EXPECT_EQ(run(none, click(700, 560)), actionEnd);
}

TEST_F(ListPageTest, DeactivatedEntriesAreMarked) {
    auto list = entries(2);
    list[1].inactive = -1;
    drawListPage(list, 0);
    EXPECT_EQ(pixel(285, 75), 0x555555u); // the marked style's fill (entry 1 heads the second column)
    EXPECT_EQ(pixel(20, 75), 0x000000u);
}

} // namespace
