// Miss Milligan and Zigeuner, whose stock deals a card to every row: the
// waiting place that opens with the last deal, the variant that spares rows
// in order from a king, and the variants that deal only without gaps or fill
// gaps from the stock, played through the engine's own clicks, moves and undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_loop.h"
#include "moves.h"
#include "rule_test_support.h"
#include "table.h"
#include "text_convert.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;

// ---- switched locks ---------------------------------------------------------

// Shipped patiences whose locks and outlines depend on the state of the table
// or are switched by their rules during play, tried through the engine's own
// clicks, moves and undo.

class SwitchedLocks : public ShippedPlay {
  protected:
    std::string outline(const std::string& id) { return getPileAttribute(pileIndex(id), "rand", ""); }
    // The walk that starts a game, new or resumed.
    void begin() {
        CardPosition first{1, 0, engine.piles[1].cards[0]};
        CardPosition none;
        runRules(eventGameStart, first, none, -1);
    }
};

// Miss Milligan's waiting place shows no outline while it is closed; the
// opening shows it for good, also after a later move is taken back.
TEST_F(SwitchedLocks, MissMilliganShowsTheWaitingPlaceOnceItOpens) {
    loadShipped("miss_milligan.xml", 1);
    EXPECT_EQ(outline("warten"), "nein");
    putCards("talon", {"Herz 2", "Herz 3", "Herz 4", "Herz 5", "Herz 6", "Kreuz 10", "Pik 8", "Karo 9"});
    putCards("r1", {});
    putCards("r3", {});
    click("r1");
    EXPECT_EQ(outline("warten"), "nein") << "a move while the stock lasts";
    EXPECT_EQ(engine.undoAvailable, 0) << "the click moved nothing";

    click("talon");
    EXPECT_EQ(outline("warten"), "1");
    EXPECT_EQ(engine.undoAvailable, 0) << "the opening is not taken back";
    EXPECT_EQ(drag("r1", "r3"), -1);
    EXPECT_EQ(engine.undoAvailable, 1) << "the outline is shown once, not after every move";
    undoMove();
    EXPECT_EQ(pileCards(pileNamed("r1")), (Cards{"Karo 9"}));
    EXPECT_EQ(outline("warten"), "1");
}

// Zigeuner's variant deals only when no row is empty or all are; the usual
// rules deal at any time.
TEST_F(SwitchedLocks, ZigeunerVariantDealsOnlyWithoutGaps) {
    struct Case {
        int32_t ruleSet;
        int emptyRows;
        bool deals;
    };
    for (Case c :
         {Case{1, 3, true}, Case{2, 0, true}, Case{2, 1, false}, Case{2, 7, false}, Case{2, 8, true}}) {
        loadShipped("zigeuner.xml", c.ruleSet);
        begin();
        for (int r = 1; r <= c.emptyRows; ++r) putCards("r" + std::to_string(r), {});
        int32_t stock = pileNamed("talon").count;
        click("talon");
        int32_t dealt = stock - pileNamed("talon").count;
        EXPECT_EQ(dealt, c.deals ? 8 : 0) << "rule set " << c.ruleSet << ", " << c.emptyRows << " empty rows";
        if (c.deals) {
            EXPECT_EQ(pileNamed("r1").count, c.emptyRows > 0 ? 1 : 4);
        }
    }
}

// Blumengarten's variant opens the second and the fourth foundation only once
// the one to its left is complete; the usual rules open them all at once.
TEST_F(SwitchedLocks, BlumengartenVariantOpensFoundationsInPairs) {
    const Cards hearts = {"Herz A", "Herz 2", "Herz 3", "Herz 4",  "Herz 5", "Herz 6",
                          "Herz 7", "Herz 8", "Herz 9", "Herz 10", "Herz B", "Herz D"};
    for (int32_t ruleSet : {1, 2}) {
        loadShipped("blumengarten.xml", ruleSet);
        begin();
        putCards("g1", hearts);
        putCards("b1", {"Pik A"});
        putCards("b2", {"Herz K"});
        putCards("b3", {"Kreuz A"});
        EXPECT_EQ(drag("b1", "g2"), ruleSet == 1 ? -1 : 0) << "rule set " << ruleSet;
    }
    EXPECT_EQ(drag("b1", "g4"), 0) << "the third foundation is still empty";
    EXPECT_EQ(drag("b3", "g3"), -1);
    EXPECT_EQ(drag("b2", "g1"), -1);
    EXPECT_EQ(drag("b1", "g2"), -1);
    EXPECT_EQ(pileCards(pileNamed("g2")), (Cards{"Pik A"}));
}

// In Zigeuner's third rule set only the deal fills an empty row while the
// stock lasts; once it is gone, the rows and foundations fill gaps again.
TEST_F(SwitchedLocks, ZigeunerVariantFillsGapsFromTheStockWhileItLasts) {
    for (int32_t ruleSet : {1, 2, 3}) {
        loadShipped("zigeuner.xml", ruleSet);
        begin();
        putCards("r1", {});
        putCards("r4", {});
        putCards("r2", {"Kreuz 5"});
        putCards("g1", {"Herz A"});
        EXPECT_EQ(drag("r2", "r1"), ruleSet < 3 ? -1 : 0) << "rule set " << ruleSet;
        EXPECT_EQ(drag("g1", "r4"), ruleSet < 3 ? -1 : 0) << "rule set " << ruleSet;
    }
    putCards("r3", {"Herz 6"});
    EXPECT_EQ(drag("r2", "r3"), -1) << "onto a card as ever";
    putCards("talon", {"Pik 2", "Pik 3", "Pik 4", "Pik 5", "Pik 6", "Pik 7", "Pik 8", "Pik 9"});
    click("talon");
    EXPECT_EQ(pileCards(pileNamed("r1")), (Cards{"Pik 9"}));
    EXPECT_EQ(engine.undoAvailable, 0) << "the last deal is not taken back";
    putCards("r1", {});
    EXPECT_EQ(drag("r3", "r1"), -1);
    EXPECT_EQ(engine.undoAvailable, 1) << "the gaps are opened once, not after every move";
    EXPECT_EQ(drag("g1", "r4"), 0) << "the Herz A fits no Pik 7";
    putCards("r4", {});
    EXPECT_EQ(drag("g1", "r4"), -1);
}

// A game of the third rule set resumed after the last deal starts with its
// gaps open.
TEST_F(SwitchedLocks, ZigeunerVariantResumedWithoutStockKeepsGapsOpen) {
    loadShipped("zigeuner.xml", 3);
    putCards("talon", {});
    putCards("r1", {});
    putCards("r2", {"Kreuz 5"});
    begin();
    EXPECT_EQ(drag("r2", "r1"), -1);
}

// ---- locks in play ----------------------------------------------------------

// Shipped patiences whose locks, push locks, stops and auto targets are
// switched by their rules during play: the moves a player tries, made through
// the engine's own move checks and followed by the walk that comes after them.

class LocksInPlay : public ShippedPlay {};

// The last eight cards of Miss Milligan's stock, the next one dealt last: the
// deal gives r1 the Karo 9, r2 the Pik 8 and r3 the Kreuz 10.
const Cards lastDeal = {"Herz 2", "Herz 3", "Herz 4", "Herz 5", "Herz 6", "Kreuz 10", "Pik 8", "Karo 9"};

// Miss Milligan's waiting place opens with the last deal and holds one card
// or run at a time until it goes back.
TEST_F(LocksInPlay, MissMilliganWaitingPlaceOpensWhenTheStockIsGone) {
    loadShipped("miss_milligan.xml", 1);
    putCards("talon", lastDeal);
    putCards("r1", {"Kreuz 3"});
    putCards("r2", {});
    putCards("r3", {});
    EXPECT_EQ(drag("r1", "warten"), 0) << "closed while the stock lasts";

    click("talon");
    ASSERT_EQ(pileNamed("talon").count, 0);
    EXPECT_EQ(drag("r1", "warten"), -1);
    EXPECT_EQ(drag("r2", "warten"), 0) << "a second card waits only when the first has gone";
    EXPECT_EQ(drag("warten", "r3"), -1);
    EXPECT_EQ(pileCards(pileNamed("r3")), (Cards{"Kreuz 10", "Karo 9"}));
    EXPECT_EQ(drag("r2", "warten"), -1);
}

TEST_F(LocksInPlay, MissMilliganWaitingPlaceTakesAWholeRunBack) {
    loadShipped("miss_milligan.xml", 1);
    putCards("talon", {});
    putCards("r1", {"Pik 7", "Herz 6", "Pik 5"});
    putCards("r2", {"Karo 8"});
    CardPosition cell{pileIndex("talon"), 0, {}};
    runRules(eventLaid, cell, cell, -1);
    EXPECT_EQ(drag("r1", "warten", 1), -1);
    EXPECT_EQ(pileCards(pileNamed("warten")), (Cards{"Herz 6", "Pik 5"}));
    EXPECT_EQ(drag("r1", "r2"), -1);
    EXPECT_EQ(drag("warten", "r2", 0), -1);
    EXPECT_EQ(pileCards(pileNamed("r2")), (Cards{"Karo 8", "Pik 7", "Herz 6", "Pik 5"}));
}

// The rule that opens the waiting place fires once: the moves after it keep
// their own undo step.
TEST_F(LocksInPlay, MissMilliganMovesAfterTheOpeningCanBeTakenBack) {
    loadShipped("miss_milligan.xml", 1);
    putCards("talon", lastDeal);
    putCards("r1", {});
    putCards("r3", {});
    click("talon");
    EXPECT_EQ(drag("r1", "r3"), -1);
    EXPECT_EQ(engine.undoAvailable, 1);
    undoMove();
    EXPECT_EQ(pileCards(pileNamed("r1")), (Cards{"Karo 9"}));
    EXPECT_EQ(pileCards(pileNamed("r3")), (Cards{"Kreuz 10"}));
    EXPECT_EQ(drag("r1", "warten"), -1) << "the waiting place stays open after an undo";
}

// ---- spared rows ------------------------------------------------------------

// Miss Milligan's variant spares the rows that lie in order from a king: a
// deal gives their cards to an open waste and every other row its card,
// played through the engine's own clicks, moves and undo.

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
