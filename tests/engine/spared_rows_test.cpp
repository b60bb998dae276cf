// Miss Milligan's variant spares the rows that lie in order from a king: a
// deal gives their cards to an open waste and every other row its card,
// played through the engine's own clicks, moves and undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_loop.h"
#include "moves.h"
#include "rule_test_support.h"
#include "table.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;

class SparedRows : public ShippedPlay {
  protected:
    // Eight rows: r1 and r4 lie in order from a king (r4 only above its
    // highest king), r3 is empty, r5 has a king covered by a card out of
    // order, the others hold no king.
    void layRows() {
        putCards("r1", {"Pik K", "Herz D", "Kreuz B"});
        putCards("r2", {"Kreuz 5"});
        putCards("r3", {});
        putCards("r4", {"Karo 9", "Pik 4", "Herz K", "Kreuz D"});
        putCards("r5", {"Kreuz K", "Pik 7"});
        putCards("r6", {"Herz 3"});
        putCards("r7", {"Pik D", "Herz B"});
        putCards("r8", {"Karo 2"});
        putCards("abwurf", {});
    }
    std::string top(const std::string& id) {
        const Cards cards = pileCards(pileNamed(id));
        return cards.empty() ? "" : cards.back();
    }
};

// The talon's cards, the next one dealt last.
const Cards deal = {"Herz 10", "Karo 10", "Pik 10", "Kreuz 10", "Herz 8", "Karo 8", "Pik 8", "Kreuz 8"};

// The spared rows take their cards first, in row order, then the others get
// theirs; the plain game gives every row one card.
TEST_F(SparedRows, TheDealSparesRowsInOrderFromAKing) {
    struct Case {
        int32_t ruleSet;
        Cards waste;
        std::vector<std::string> rowTops; // r1 .. r8 after the deal
    };
    const std::vector<Case> cases = {
        {2,
         {"Kreuz 8", "Pik 8"},
         {"Kreuz B", "Karo 8", "Herz 8", "Kreuz D", "Kreuz 10", "Pik 10", "Karo 10", "Herz 10"}},
        {1, {}, {"Kreuz 8", "Pik 8", "Karo 8", "Herz 8", "Kreuz 10", "Pik 10", "Karo 10", "Herz 10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rule set " + std::to_string(c.ruleSet));
        loadShipped("miss_milligan.xml", c.ruleSet);
        layRows();
        putCards("talon", deal);
        click("talon");
        EXPECT_EQ(pileNamed("talon").count, 0);
        EXPECT_EQ(pileCards(pileNamed("abwurf")), c.waste);
        for (int r = 1; r <= 8; ++r) EXPECT_EQ(top("r" + std::to_string(r)), c.rowTops[r - 1]) << "r" << r;
        EXPECT_EQ(pileCards(pileNamed("r1")).size(), c.ruleSet == 2 ? 3u : 4u);
        EXPECT_EQ(pileCards(pileNamed("r3")).size(), 1u) << "an empty row gets its card";
    }
}

// The rows are judged by the table before the click: a lone king is spared,
// and an empty row that the deal gives a king keeps it without sending a
// card to the waste.
TEST_F(SparedRows, TheRowsAreJudgedBeforeTheDeal) {
    loadShipped("miss_milligan.xml", 2);
    layRows();
    putCards("r2", {"Karo K"});
    putCards("talon", {"Herz 10", "Karo 10", "Pik 10", "Kreuz 10", "Herz K", "Karo 8", "Pik 8", "Kreuz 8"});
    click("talon");
    EXPECT_EQ(pileCards(pileNamed("abwurf")), (Cards{"Kreuz 8", "Pik 8", "Karo 8"}));
    EXPECT_EQ(pileCards(pileNamed("r2")), (Cards{"Karo K"}));
    EXPECT_EQ(pileCards(pileNamed("r3")), (Cards{"Herz K"}));
    EXPECT_EQ(top("r8"), "Herz 10");
    EXPECT_EQ(pileNamed("talon").count, 0);
}

// Any card of the waste plays onto the rows and the foundations, but it takes
// no card from them; nothing can be laid on it in the plain game either.
TEST_F(SparedRows, TheWasteTakesCardsFromTheTalonOnly) {
    for (int32_t ruleSet : {1, 2}) {
        SCOPED_TRACE("rule set " + std::to_string(ruleSet));
        loadShipped("miss_milligan.xml", ruleSet);
        putCards("abwurf", {"Pik A", "Kreuz 9", "Herz 5"});
        putCards("r1", {"Kreuz 6"});
        putCards("g1", {});
        EXPECT_EQ(drag("r1", "abwurf"), 0);
        EXPECT_EQ(drag("abwurf", "g1", 0), -1) << "a card from below the top";
        EXPECT_EQ(drag("g1", "abwurf"), 0);
        EXPECT_EQ(drag("abwurf", "r1"), -1);
        EXPECT_EQ(pileCards(pileNamed("r1")), (Cards{"Kreuz 6", "Herz 5"}));
        EXPECT_EQ(pileCards(pileNamed("g1")), (Cards{"Pik A"}));
        EXPECT_EQ(pileCards(pileNamed("abwurf")), (Cards{"Kreuz 9"}));
    }
}

// A deal that spares every row takes an undo copy for each card it gives the
// waste; none of them is the table before the click, so no deal is undone.
// The waste shows its outline from the first deal on.
TEST_F(SparedRows, ADealThatSparesEveryRowIsNotUndone) {
    loadShipped("miss_milligan.xml", 2);
    for (int r = 1; r <= 8; ++r) putCards("r" + std::to_string(r), {r % 2 ? "Pik K" : "Herz K"});
    putCards("abwurf", {});
    Cards talon = deal;
    talon.insert(talon.begin(), "Karo 3");
    putCards("talon", talon);
    EXPECT_EQ(getPileAttribute(pileIndex("abwurf"), "rand", ""), "nein");
    click("talon");
    EXPECT_EQ(pileCards(pileNamed("abwurf")).size(), 8u);
    EXPECT_EQ(pileCards(pileNamed("talon")), (Cards{"Karo 3"}));
    EXPECT_EQ(getPileAttribute(pileIndex("abwurf"), "rand", ""), "1");
    EXPECT_EQ(engine.undoAvailable, 0);
    undoMove();
    EXPECT_EQ(pileCards(pileNamed("abwurf")).size(), 8u);
}

} // namespace
