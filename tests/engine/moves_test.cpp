// One move tested and made: every reason tryMove refuses, the reversed retry,
// insertion places, reference piles and capacity; performMove's turn-up and
// refill; locks, pick-up and the auto rule.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "moves.h"
#include "play_test_support.h"

namespace {

using namespace play;
using Cards = std::vector<std::string>;

// The fixture deals the piles that most tests start from and builds push locks. A move returns -1
// when it is made or allowed and 0 when it is refused.
class MovesTest : public PlayTest {
  protected:
    // Pile 1 gives H9 P8, pile 2 holds P10 and takes falling runs of
    // alternating colour: a legal move of both cards from slot 0.
    void dealLegalMove() {
        add({c(H, 9), c(P, 8)});
        add({c(P, 10)});
        pile(2).suitRule = "wechsel";
        pile(2).valueRule = "ab";
        // Without a rule on pile 1, only its top card could be picked up, as
        // CanPickUpByTheRunRules shows, so the falling rule lets the H9 P8 run be taken from slot
        // 0.
        pile(1).valueRule = "ab";
    }
    void addPushLock(int32_t i, const std::string& named, int32_t flags) {
        // Each call appends, so several push locks can stack on one pile. The flags go in as a
        // decimal parameter, for example 1 for leer, 2 for belegt, 5 for stopp, 6 for keinstopp
        // and 0x20 for an inactive lock, as the cases below name them.
        pile(i).pushLockList = appendRuleItem(pile(i).pushLockList, kindPushLock, " s ", " " + named + " ",
                                              "", std::to_string(flags));
    }
};

// The change alters the legal deal, or the two positions, in just one way; expected is -1 when the
// move goes through and 0 when it is refused.
struct MoveCase {
    const char* what;
    std::function<void(CardPosition& source, CardPosition& target)> change;
    int32_t expected;
};

// Every case starts from the same legal move of H9 P8 onto P10, so the one rule each case changes
// is what refuses it, or lets it pass.
TEST_F(MovesTest, RefusesAMoveForEachRule) {
    const MoveCase cases[] = {
        {"legal as dealt", [](CardPosition&, CardPosition&) {}, -1},
        {"no target pile", [](CardPosition&, CardPosition& t) { t.pile = 0; }, 0},
        {"onto its own pile", [](CardPosition&, CardPosition& t) { t.pile = 1; }, 0},
        {"another pile is stopped",
         [this](CardPosition&, CardPosition&) {
             add();
             pile(3).flags |= flagStopped;
             // A stopped pile blocks other moves only when engine.stopFlags carries the same bit.
             engine.stopFlags = flagStopped;
         },
         0},
        {"from an empty pile",
         [this](CardPosition& s, CardPosition&) {
             pile(1).count = 0;
             // The source position is cleared too, so it names no card.
             s.card = Card{};
         },
         0},
        {"a laying lock holds",
         [this](CardPosition&, CardPosition&) {
             add({c(K, 2)});
             // 8 | 2 is a laying lock with the belegt condition on p3, which now holds a card, so
             // laying onto pile 2 is held.
             addLock(2, "p3", 8 | 2);
         },
         0},
        {"nein below the top", [this](CardPosition&, CardPosition&) { pile(1).moveRule = "nein"; }, 0},
        {"push lock without condition", [this](CardPosition&, CardPosition&) { addPushLock(1, "p2", 0); }, 0},
        {"push lock leer onto a card", [this](CardPosition&, CardPosition&) { addPushLock(1, "p2", 1); }, 0},
        {"push lock belegt onto an empty pile",
         [this](CardPosition&, CardPosition&) {
             pile(2).count = 0;
             addPushLock(1, "p2", 2);
         },
         0},
        {"push lock stopp, source not stopped",
         [this](CardPosition&, CardPosition&) { addPushLock(1, "p2", 5); }, 0},
        {"push lock keinstopp, source stopped",
         [this](CardPosition&, CardPosition&) {
             pile(1).flags |= flagStop;
             addPushLock(1, "p2", 6);
         },
         0},
        {"inactive push lock", [this](CardPosition&, CardPosition&) { addPushLock(1, "p2", 0x20); }, -1},
        {"push lock naming another pile", [this](CardPosition&, CardPosition&) { addPushLock(1, "p3", 0); },
         -1},
        {"start value condition unmet",
         [this](CardPosition&, CardPosition&) {
             pile(2).flags |= flagStartValue;
             pile(2).startValue = A;
         },
         0},
        {"start suit condition met",
         [this](CardPosition&, CardPosition&) {
             pile(2).flags |= flagStartSuit;
             pile(2).startSuit = P;
         },
         -1},
        {"hinten with another start suit",
         [this](CardPosition&, CardPosition&) {
             pile(2).insertRule = "hinten";
             // A card laid at the bottom must match the start suit, and Pik does not match H9. The
             // same holds in the insert table, where Herz passes and the other suit is refused.
             pile(2).startSuit = P;
         },
         0},
        {"aussen on a middle card",
         [this](CardPosition&, CardPosition& t) {
             pile(2).cards[1] = c(P, 5);
             pile(2).cards[2] = c(P, 4);
             pile(2).count = 3;
             pile(2).insertRule = "aussen";
             // Aussen takes only the two ends, and slot 1 of three cards is neither.
             t.position = 1;
         },
         0},
        {"reference pile empty",
         [this](CardPosition&, CardPosition&) {
             add();
             pile(2).flags |= flagRefOccupied;
             // With a reference flag, startSuit holds the number of the reference pile; pile 3 is
             // empty, so belegt fails.
             pile(2).startSuit = 3;
         },
         0},
        {"reference pile not full",
         [this](CardPosition&, CardPosition&) {
             add({c(K, 2)});
             // One card at capacity 2 is not full.
             pile(3).capacity = 2;
             pile(2).flags |= flagRefFull;
             pile(2).startSuit = 3;
         },
         0},
        {"unresolved reference",
         [this](CardPosition&, CardPosition&) {
             pile(2).flags |= flagRefOccupied;
             // A reference that names no pile, whether 99 here or -7 below, refuses the move
             // instead of being skipped.
             pile(2).startSuit = 99;
         },
         0},
        {"unresolved full reference",
         [this](CardPosition&, CardPosition&) {
             pile(2).flags |= flagRefFull;
             pile(2).startSuit = -7;
         },
         0},
        {"over the capacity", [this](CardPosition&, CardPosition&) { pile(2).capacity = 2; }, 0},
        {"at the capacity", [this](CardPosition&, CardPosition&) { pile(2).capacity = 3; }, -1},
        {"a run that fits in no order", [this](CardPosition&, CardPosition&) { pile(2).valueRule = "auf"; },
         0},
        {"a free run of three onto a one-card cell",
         [this](CardPosition&, CardPosition&) {
             // Three cards from a free run cannot go to an empty pile that holds one.
             pile(1).cards[2] = c(P, 2);
             pile(1).count = 3;
             pile(1).moveRule = "frei";
             pile(2).count = 0;
             pile(2).capacity = 1;
             pile(2).moveRule = "frei";
         },
         0},
    };
    // The table is dealt afresh for each case so that no change carries over. A refused move must
    // leave both piles as they were, and a made one empties pile 1 because both cards moved.
    for (const auto& t : cases) {
        clearTable();
        dealLegalMove();
        CardPosition source = at(1, 0);
        CardPosition target = top(2);
        t.change(source, target);
        Cards before1 = cards(1), before2 = cards(2);
        EXPECT_EQ(makeMove(source, target), t.expected) << t.what;
        if (t.expected == 0) {
            EXPECT_EQ(cards(1), before1) << t.what;
            EXPECT_EQ(cards(2), before2) << t.what;
        } else {
            EXPECT_EQ(pile(1).count, 0) << t.what;
        }
    }
}

// checkMove judges the move without making it. It still writes the chosen slot, 1, just above P10,
// into the target, and it leaves undo unavailable.
TEST_F(MovesTest, ATestMoveChangesNoPile) {
    dealLegalMove();
    CardPosition source = at(1, 0);
    CardPosition target = top(2);
    EXPECT_EQ(checkMove(source, target), -1);
    EXPECT_EQ(cards(1), (Cards{"H9", "P8"}));
    EXPECT_EQ(cards(2), (Cards{"P10"}));
    EXPECT_EQ(target.position, 1); // the insertion slot is written back
    EXPECT_EQ(engine.undoAvailable, 0);
}

// On rising P2, H5 does not fit but H3 does, so the move is retried in turned order and lays H3 H4
// H5.
TEST_F(MovesTest, ARunThatFitsOnlyReversedIsLaidReversed) {
    add({c(H, 5), c(H, 4), c(H, 3)});
    add({c(P, 2)});
    pile(2).valueRule = "auf";
    CardPosition source = at(1, 0);
    CardPosition target = top(2);
    EXPECT_EQ(makeMove(source, target), -1);
    EXPECT_EQ(cards(2), (Cards{"P2", "H3", "H4", "H5"}));
    EXPECT_EQ(pile(1).count, 0);
}

// With the frei move rule the reversed retry is skipped, so the same deal is refused.
TEST_F(MovesTest, AFreeRunIsNotRetriedReversed) {
    add({c(H, 5), c(H, 4), c(H, 3)});
    add({c(P, 2)});
    pile(1).moveRule = "frei";
    pile(2).valueRule = "auf";
    CardPosition source = at(1, 0);
    CardPosition target = top(2);
    EXPECT_EQ(makeMove(source, target), 0);
    EXPECT_EQ(cards(2), (Cards{"P2"}));
}

// Umdrehen turns the run whether or not its own order would fit: H4 H3 H2 lands on PA as H2 H3 H4,
// while H2 H3 H4 becomes H4 H3 H2, which rising KA does not take.
TEST_F(MovesTest, UmdrehenAlwaysLaysTheRunReversed) {
    add({c(H, 4), c(H, 3), c(H, 2)});
    add({c(P, A)});
    add({c(H, 2), c(H, 3), c(H, 4)});
    add({c(K, A)});
    pile(1).moveRule = pile(3).moveRule = "umdrehen";
    pile(2).valueRule = pile(4).valueRule = "auf";
    CardPosition source = at(1, 0);
    CardPosition target = top(2);
    EXPECT_EQ(makeMove(source, target), -1);
    EXPECT_EQ(cards(2), (Cards{"PA", "H2", "H3", "H4"}));
    // In its own order this run would fit, reversed it does not.
    source = at(3, 0);
    target = top(4);
    EXPECT_EQ(makeMove(source, target), 0);
    EXPECT_EQ(cards(4), (Cards{"KA"}));
}

// Push lock leer (1) on p2 refuses the two-card run onto the empty pile but lets the single H8 go.
TEST_F(MovesTest, PushLockLeerLetsOneCardOntoAnEmptyPileOnly) {
    add({c(H, 9), c(H, 8)});
    add();
    addPushLock(1, "p2", 1);
    CardPosition source = at(1, 0);
    CardPosition target = onTop(2);
    EXPECT_EQ(checkMove(source, target), 0);
    source = at(1, 1);
    EXPECT_EQ(makeMove(source, target), -1);
    EXPECT_EQ(cards(2), (Cards{"H8"}));
}

// Push lock stopp (5) passes once the source carries the stopped flag.
TEST_F(MovesTest, PushLockStoppLetsCardsGoWhileTheSourceIsStopped) {
    add({c(H, 9)});
    add();
    addPushLock(1, "p2", 5);
    pile(1).flags |= flagStopped;
    CardPosition source = at(1, 0);
    CardPosition target = onTop(2);
    EXPECT_EQ(checkMove(source, target), -1);
}

// givenSlot is where the card is dropped. An empty expected list means the move is refused and the
// pile keeps P5 P6 P7.
struct InsertCase {
    const char* rule;
    int32_t startSuit;
    int32_t givenSlot;
    Card moving;
    Cards expected; // empty: refused
};

// Value rule frei leaves the insert rule alone to decide. No rule and vorn lay on top whatever the
// slot. Hinten lays at the bottom when the card matches the start suit. Aussen picks the bottom
// for slot 0, the top for slot 2 and refuses slot 1. Numbers place the card at set slots: with
// three cards and slot 2, "2" and "-1" lay it second, "0" third, and "9" on top.
TEST_F(MovesTest, TheInsertRuleChoosesTheSlot) {
    const InsertCase cases[] = {
        {"", -1, 0, c(H, 3), {"P5", "P6", "P7", "H3"}},
        {"vorn", -1, 1, c(H, 3), {"P5", "P6", "P7", "H3"}},
        {"hinten", H, 2, c(H, 3), {"H3", "P5", "P6", "P7"}},
        {"hinten", X, 2, c(H, 3), {}},
        {"aussen", -1, 0, c(H, 3), {"H3", "P5", "P6", "P7"}},
        {"aussen", -1, 2, c(H, 3), {"P5", "P6", "P7", "H3"}},
        {"aussen", -1, 1, c(H, 3), {}},
        {"2", -1, 2, c(H, 3), {"P5", "H3", "P6", "P7"}},
        {"0", -1, 2, c(H, 3), {"P5", "P6", "H3", "P7"}},
        {"-1", -1, 2, c(H, 3), {"P5", "H3", "P6", "P7"}},
        {"9", -1, 0, c(H, 3), {"P5", "P6", "P7", "H3"}},
    };
    for (const auto& t : cases) {
        clearTable();
        add({t.moving});
        add({c(P, 5), c(P, 6), c(P, 7)});
        pile(2).insertRule = t.rule;
        pile(2).startSuit = t.startSuit;
        pile(2).valueRule = "frei";
        CardPosition source = at(1, 0);
        CardPosition target = at(2, t.givenSlot);
        int32_t result = makeMove(source, target);
        EXPECT_EQ(result, t.expected.empty() ? 0 : -1) << t.rule << " at " << t.givenSlot;
        Cards expected = t.expected.empty() ? Cards{"P5", "P6", "P7"} : t.expected;
        EXPECT_EQ(cards(2), expected) << t.rule << " at " << t.givenSlot;
    }
}

// With flagRefFull and startSuit 3, pile 2 opens only while pile 3 is full: two cards at capacity
// 2 pass, and the same two at capacity 3 are refused.
TEST_F(MovesTest, AFullReferencePileOpensItsTarget) {
    add({c(H, 6)});
    add();
    add({c(K, 2), c(K, 3)});
    pile(2).flags |= flagRefFull;
    pile(2).startSuit = 3;
    pile(2).valueRule = "frei";
    pile(3).capacity = 2;
    CardPosition source = at(1, 0);
    CardPosition target = onTop(2);
    EXPECT_EQ(checkMove(source, target), -1);
    pile(3).capacity = 3;
    EXPECT_EQ(checkMove(source, target), 0);
}

// Empty pile 2 judges by pile 3's top P5 under its rising rule: a lone H7 does not follow P5 but
// the run H6 H7 does. The run lands in pile 2 and pile 3 keeps its card.
TEST_F(MovesTest, AnEmptyTargetWithAReferenceJudgesTheRunOnTheReferenceTopCard) {
    add({c(H, 6), c(H, 7)});
    add();
    add({c(P, 5)});
    pile(2).flags |= flagRefOccupied;
    pile(2).startSuit = 3;
    pile(2).startValue = 0;
    pile(2).valueRule = "auf";
    CardPosition seven = at(1, 1);
    CardPosition target = onTop(2);
    EXPECT_EQ(checkMove(seven, target), 0);
    CardPosition run = at(1, 0);
    EXPECT_EQ(makeMove(run, target), -1);
    EXPECT_EQ(cards(2), (Cards{"H6", "H7"}));
    EXPECT_EQ(cards(3), (Cards{"P5"}));
}

// A capacity of 1 refuses the two-card run and takes the top H8. After that the cell is full, so
// H9 is refused too.
TEST_F(MovesTest, ACellTakesOneCard) {
    add({c(H, 9), c(H, 8)});
    add();
    pile(2).capacity = 1;
    pile(1).valueRule = "ab";
    CardPosition run = at(1, 0);
    CardPosition target = onTop(2);
    EXPECT_EQ(checkMove(run, target), 0);
    CardPosition card = at(1, 1);
    EXPECT_EQ(makeMove(card, target), -1);
    card = at(1, 0);
    target = top(2);
    EXPECT_EQ(checkMove(card, target), 0);
    EXPECT_EQ(cards(2), (Cards{"H8"}));
}

TEST_F(MovesTest, MaxCountMovesTheLowestCardsOfTheRun) {
    add({c(H, 9), c(P, 8), c(H, 2), c(H, KK), c(H, 3)});
    add({c(P, 10)});
    pile(2).valueRule = "ab";
    CardPosition source = at(1, 0);
    CardPosition target = top(2);
    EXPECT_EQ(checkMove(source, target), 0);
    // The whole five-card stack does not fit, but the last argument limits the move to two cards,
    // so only the lowest two, H9 P8, leave and H2 HK H3 stay.
    EXPECT_EQ(tryMove(source, target, -1, 1, -1, 0, 2), -1);
    EXPECT_EQ(cards(2), (Cards{"P10", "H9", "P8"}));
    EXPECT_EQ(cards(1), (Cards{"H2", "HK", "H3"}));
}

// Einzeln moves just the card at the grabbed slot, here H9, and the cards above it stay.
TEST_F(MovesTest, EinzelnMovesTheOneCard) {
    add({c(H, 9), c(P, 8), c(H, 7)});
    add({c(P, 10)});
    pile(1).moveRule = "einzeln";
    pile(2).valueRule = "ab";
    CardPosition source = at(1, 0);
    CardPosition target = top(2);
    EXPECT_EQ(makeMove(source, target), -1);
    EXPECT_EQ(cards(2), (Cards{"P10", "H9"}));
    EXPECT_EQ(cards(1), (Cards{"P8", "H7"}));
}

// A pile has 209 slots: a move that would need a 210th is refused, and a move
// performed anyway writes nothing beyond them.
TEST_F(MovesTest, NoPileGetsA210thCard) {
    add({c(H, 9), c(H, 8)});
    add();
    pile(2).valueRule = "frei";
    // Fills pile 2 with values 2 to 14 in turn, leaving one of the 209 slots free.
    for (int i = 0; i < 208; ++i) pile(2).cards[i] = c(P, 2 + i % 13);
    pile(2).count = 208;
    CardPosition source = at(1, 0);
    CardPosition target = top(2);
    EXPECT_EQ(checkMove(source, target), 0);
    source = at(1, 1);
    EXPECT_EQ(makeMove(source, target), -1);
    EXPECT_EQ(pile(2).count, 209);
    source = at(1, 0);
    target = onTop(2);
    // Forcing the move past checks still leaves 209 cards, and H9 stays in pile 1.
    performMove(source, target, 1, 0, 0, 0);
    EXPECT_EQ(pile(2).count, 209);
    EXPECT_EQ(cards(1), (Cards{"H9"}));
}

// A full pile of 209 cards judged on a reference pile's top card would need
// 210 slots in the test pile.
TEST_F(MovesTest, AFullPileOntoAReferencedPileIsRefused) {
    add();
    add();
    add({c(K, 2)});
    // Pile 1 holds all 209 slots, and laid on the reference top K2 they would need 210.
    for (int i = 0; i < 209; ++i) pile(1).cards[i] = c(P, 2 + i % 13);
    pile(1).count = 209;
    pile(2).flags |= flagRefOccupied;
    pile(2).startSuit = 3;
    pile(2).valueRule = "frei";
    CardPosition source = at(1, 0);
    CardPosition target = onTop(2);
    EXPECT_EQ(makeMove(source, target), 0);
    EXPECT_EQ(pile(1).count, 209);
}

// Taking H9 leaves the face-down H2 on top, and it is turned up. Any move made clears the undo
// that was available before it.
TEST_F(MovesTest, PerformMoveTurnsUpTheNewTopCardAndEndsUndo) {
    add({down(c(H, 2)), c(H, 9)});
    add();
    engine.undoAvailable = 1;
    CardPosition source = at(1, 1);
    CardPosition target = onTop(2);
    performMove(source, target, 1, 0, 0, 0);
    EXPECT_EQ(cards(1), (Cards{"H2"}));
    EXPECT_EQ(cards(2), (Cards{"H9"}));
    EXPECT_EQ(engine.undoAvailable, 0);
}

TEST_F(MovesTest, PerformMoveLaysSeveralCardsInEitherOrder) {
    add({c(H, 2), c(H, 3), c(H, 4), c(H, 5)});
    add({c(P, 9)});
    add({c(X, 9)});
    CardPosition source = at(1, 2);
    CardPosition target = onTop(2);
    // A direction of -1 lays the picked cards in turned order: H4 H5 from slot 2 land as H5 H4,
    // while 1 keeps their order.
    performMove(source, target, -1, 0, 0, 0);
    EXPECT_EQ(cards(2), (Cards{"P9", "H5", "H4"}));
    source = at(1, 0);
    // Slot 0 of pile 3 lays the cards beneath the X9 that was there.
    target = at(3, 0);
    performMove(source, target, 1, 0, 0, 0);
    EXPECT_EQ(cards(3), (Cards{"H2", "H3", "X9"}));
    EXPECT_EQ(pile(1).count, 0);
}

// A joker laid takes the card it fills in for and keeps its joker flag: on HD with the same suit
// and rising it becomes H KK, and on the empty pile it becomes the start card PA.
TEST_F(MovesTest, AJokerLaidKeepsTheCardItStandsFor) {
    Card joker{0, 0, 0, jokerFlag};
    add({joker, joker});
    add({c(H, D)});
    add();
    pile(2).valueRule = "auf";
    pile(2).suitRule = "gleich";
    pile(3).startSuit = P;
    pile(3).startValue = A;
    CardPosition source = at(1, 1);
    CardPosition target = top(2);
    ASSERT_EQ(makeMove(source, target), -1);
    EXPECT_EQ(pile(2).cards[1], (Card{H, KK, 0, jokerFlag}));
    source = at(1, 0);
    target = onTop(3);
    ASSERT_EQ(makeMove(source, target), -1);
    EXPECT_EQ(pile(3).cards[0], (Card{P, A, 0, jokerFlag}));
}

TEST_F(MovesTest, AnEmptiedPileIsRefilled) {
    add({c(H, 5)});
    add();
    add({c(P, 2), c(P, 3)});
    // Once emptied, pile 1 takes the top card of pile 3, which is P3.
    pile(1).refillFrom = " p3 ";
    CardPosition source = at(1, 0);
    CardPosition target = onTop(2);
    performMove(source, target, 1, 0, 0, 0);
    EXPECT_EQ(cards(1), (Cards{"P3"}));
    EXPECT_EQ(cards(3), (Cards{"P2"}));
}

TEST_F(MovesTest, AnEmptyRefillPileIsRedealtFirst) {
    add({c(H, 5)});
    add();
    add();
    add({c(P, 2), c(P, 3)});
    pile(1).refillFrom = " p3 ";
    pile(3).redeals = 1;
    // Pile 3 is empty but has a redeal and a source naming p4. The redeal fills it from pile 4
    // before the refill, and pile 1 ends with P2 and pile 3 with P3, so pile 4's cards arrive in
    // turned order. One redeal is used up.
    pile(3).sourceList = appendRuleItem(0, kindSource, " q ", " p4 ", "", "");
    CardPosition source = at(1, 0);
    CardPosition target = onTop(2);
    performMove(source, target, 1, 0, 0, 0);
    EXPECT_EQ(cards(1), (Cards{"P2"}));
    EXPECT_EQ(cards(3), (Cards{"P3"}));
    EXPECT_EQ(pile(3).redeals, 0);
    EXPECT_EQ(pile(4).count, 0);
}

// Two piles that refill each other would pass one card back and forth.
TEST_F(MovesTest, PilesThatRefillEachOtherStop) {
    add({c(H, 5)});
    add();
    add({c(P, 2)});
    pile(1).refillFrom = " p3 ";
    pile(3).refillFrom = " p1 ";
    CardPosition source = at(1, 0);
    CardPosition target = onTop(2);
    // Emptying pile 1 draws P2 from pile 3, which then empties and names pile 1. The one card must
    // end in just one of them, neither lost nor doubled.
    performMove(source, target, 1, 0, 0, 0);
    EXPECT_EQ(pile(1).count + pile(3).count, 1);
    EXPECT_EQ(cards(2), (Cards{"H5"}));
}

struct LockCase {
    const char* what;
    std::string named;
    int32_t flags;
    int32_t kind;
    int32_t expected;
};

// checkLocks returns 0 when a lock holds and -1 when it lets the action go. The flags add a
// condition (1 leer, 2 belegt, 3 belegbar, 4 voll) to 8 for laying, 16 for taking, 0x20 for
// inactive, and 0x400 and 0x800 for the modes. Leer judges the named pile as it will be, so laying
// the last card from p3 counts it as empty. Leer also ignores the mode bits, whereas 0xC00
// otherwise never holds.
TEST_F(MovesTest, LocksHoldByConditionAndMode) {
    // Pile 2 empty, pile 3 one card, pile 4 full (capacity 2), pile 5 two cards
    // of an unlimited pile; pile 1 carries the lock.
    const int32_t laying = 8, taking = 16, both = 24;
    const int32_t leer = 1, belegt = 2, belegbar = 3, voll = 4, modeAnd = 0x400, modeXor = 0x800;
    const LockCase cases[] = {
        {"belegt on a pile with cards", "p3", both | belegt, taking, 0},
        {"belegt on an empty pile", "p2", both | belegt, taking, -1},
        {"a laying lock when taking", "p3", laying | belegt, taking, -1},
        {"a taking lock when laying", "p3", taking | belegt, laying, -1},
        {"inactive", "p3", both | belegt | 0x20, taking, -1},
        {"leer on an empty pile", "p2", both | leer, taking, 0},
        {"leer even in the never mode", "p2", both | leer | 0xC00, taking, 0},
        {"leer on a pile with cards", "p3", both | leer, taking, -1},
        {"leer: laying the last card of the named pile", "p3", both | leer, laying, 0},
        {"leer: two cards left there", "p5", both | leer, laying, -1},
        {"belegbar on a pile not full", "p3", both | belegbar, taking, 0},
        {"belegbar on a full pile", "p4", both | belegbar, taking, -1},
        {"voll on a full pile", "p4", both | voll, taking, 0},
        {"voll on an unlimited pile", "p5", both | voll, taking, -1},
        {"and: one of two", "p2 p3", both | belegt | modeAnd, taking, -1},
        {"and: both", "p3 p4", both | belegt | modeAnd, taking, 0},
        {"and: no pile named", "nix", both | belegt | modeAnd, taking, 0},
        {"xor: one of two", "p2 p3", both | belegt | modeXor, taking, 0},
        {"xor: both", "p3 p4", both | belegt | modeXor, taking, -1},
        {"never by counting", "p3 p4", both | belegt | 0xC00, taking, -1},
    };
    for (const auto& t : cases) {
        clearTable();
        add({c(H, 9)});
        add();
        add({c(P, 2)});
        add({c(K, 2), c(K, 3)});
        add({c(X, 2), c(X, 3)});
        pile(4).capacity = 2;
        addLock(1, t.named, t.flags);
        // The laying cases take their card from pile 3 or pile 5.
        int32_t other = t.kind == laying ? (t.named == "p5" ? 5 : 3) : 0;
        EXPECT_EQ(checkLocks(1, t.kind, other), t.expected) << t.what;
    }
    // A pile number with no pile, or a card source with no pile, holds nothing.
    EXPECT_EQ(checkLocks(0, taking, 0), 0);
    EXPECT_EQ(checkLocks(9, taking, 0), 0);
    EXPECT_EQ(checkLocks(1, laying, 9), 0);
}

struct PickUpCase {
    const char* what;
    std::function<void(Pile&)> rules;
    int32_t slot;
    int32_t expected;
};

// Returns -1 when the card at the slot may be lifted with all cards above it. Gesamt allows only
// the run's lowest card. The colour and value words check the cards above the slot: from H8 up
// they alternate, so farbwechsel passes and farbe fails. Two words must both hold.
TEST_F(MovesTest, CanPickUpByTheRunRules) {
    // Pile 1: P9 H8 X7 H6, a falling run of alternating colour.
    auto alternating = [](Pile& p) {
        p.suitRule = "wechsel";
        p.valueRule = "ab";
    };
    const PickUpCase cases[] = {
        {"a top card", alternating, 3, -1},
        {"a run", alternating, 0, -1},
        {"a broken run", [](Pile& p) { p.suitRule = "gleich", p.valueRule = "ab"; }, 0, 0},
        {"a cell's one card", [](Pile& p) { p.count = 1; }, 0, -1},
        {"below the top without any rule", [](Pile&) {}, 2, 0},
        {"the top without any rule", [](Pile&) {}, 3, -1},
        {"nein below the top", [](Pile& p) { p.moveRule = "nein"; }, 2, 0},
        {"nein on top", [](Pile& p) { p.moveRule = "nein"; }, 3, -1},
        {"einzeln below the top", [](Pile& p) { p.moveRule = "einzeln"; }, 0, -1},
        {"frei", [](Pile& p) { p.moveRule = "frei"; }, 0, -1},
        {"offen", [](Pile& p) { p.moveRule = "offen"; }, 0, -1},
        {"gesamt: a card that continues the run",
         [&](Pile& p) {
             alternating(p);
             p.moveRule = "gesamt";
         },
         1, 0},
        {"gesamt: the run's lowest card",
         [&](Pile& p) {
             alternating(p);
             p.moveRule = "gesamt";
         },
         0, -1},
        {"farbwechsel", [](Pile& p) { p.moveRule = "farbwechsel"; }, 1, -1},
        {"farbe", [](Pile& p) { p.moveRule = "farbe"; }, 1, 0},
        {"wertab", [](Pile& p) { p.moveRule = "wertab"; }, 0, -1},
        {"wertauf", [](Pile& p) { p.moveRule = "wertauf"; }, 0, 0},
        {"two words", [](Pile& p) { p.moveRule = "gleich ab"; }, 0, 0},
        {"two words over the whole run", [](Pile& p) { p.moveRule = "wechsel frei"; }, 0, -1},
        {"sicht verdeckt", [&](Pile& p) { p.flags |= flagShowFaceDown; }, 3, 0},
        {"gesperrt", [&](Pile& p) { p.flags |= flagLocked; }, 3, 0},
        {"no card there", alternating, 4, 0},
    };
    for (const auto& t : cases) {
        clearTable();
        add({c(P, 9), c(H, 8), c(X, 7), c(H, 6)});
        t.rules(pile(1));
        EXPECT_EQ(canPickUp({1, t.slot, pile(1).cards[t.slot]}), t.expected) << t.what;
    }
}

// A face-down card below cannot be lifted, but the top can, until a taking lock (16 | 2, belegt on
// p2, which holds K2) holds it. While pile 2 is stopped, only the stopped pile's cards can be
// lifted.
TEST_F(MovesTest, NothingIsPickedUpFaceDownLockedOrWhileAnotherPileIsStopped) {
    add({down(c(P, 9)), c(H, 8)});
    add({c(K, 2)});
    EXPECT_EQ(canPickUp(at(1, 0)), 0);
    EXPECT_EQ(canPickUp(top(1)), -1);
    addLock(1, "p2", 16 | 2);
    EXPECT_EQ(canPickUp(top(1)), 0);
    pile(1).lockList = 0;
    pile(2).flags |= flagStop;
    engine.stopFlags = flagStop;
    EXPECT_EQ(canPickUp(top(1)), 0);
    EXPECT_EQ(canPickUp(top(2)), -1);
}

struct AutoCase {
    const char* rule;
    Card card;
    int32_t expected;
};

// Against the X9 target, an empty rule takes any card and a card name takes only that card. Farbe,
// farbwechsel and wert compare with X9: wert wants a 9. Wertauf wants one value above, so 10
// passes and B fails. Wertab2 wants two below, so 7 passes. Gleich auf wants the same suit and the
// next value up.
TEST_F(MovesTest, TheAutoRuleNamesWhatAPileTakes) {
    // The target holds X9.
    const AutoCase cases[] = {
        {"", c(P, 4), -1},           {"Herz A", c(H, A), -1},
        {"Herz A", c(H, KK), 0},     {"Herz A", c(K, A), 0},
        {"farbe", c(X, 2), -1},      {"farbe", c(X, KK), -1},
        {"farbe", c(P, 10), 0},      {"farbwechsel", c(H, 3), -1},
        {"farbwechsel", c(P, 3), 0}, {"wert", c(H, 9), -1},
        {"wert", c(H, 8), 0},        {"wertauf", c(P, 10), -1},
        {"wertauf", c(P, B), 0},     {"wertab2", c(K, 7), -1},
        {"wertab2", c(K, 8), 0},     {"gleich auf", c(X, 10), -1},
        {"gleich auf", c(H, 10), 0},
    };
    for (const auto& t : cases) {
        clearTable();
        add({t.card});
        add({c(X, 9)});
        pile(2).flags |= flagAutoTarget;
        pile(2).autoRule = t.rule;
        EXPECT_EQ(fitsAutoRule(top(1), 2), t.expected) << t.rule << " " << name(t.card);
    }
}

// Without flagAutoTarget the target takes nothing by the auto rule, and a joker on the source's
// top is refused even when the flag is set.
TEST_F(MovesTest, TheAutoRuleNeedsAnAutoTargetAndNoJokerOnTop) {
    add({c(H, 5)});
    add();
    EXPECT_EQ(fitsAutoRule(top(1), 2), 0);
    pile(2).flags |= flagAutoTarget;
    EXPECT_EQ(fitsAutoRule(top(1), 2), -1);
    pile(1).cards[0].cardFlags = jokerFlag;
    EXPECT_EQ(fitsAutoRule(top(1), 2), 0);
}

} // namespace
