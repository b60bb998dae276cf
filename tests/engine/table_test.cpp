// Table operations: click rules and their conditions, redeal, the stop state,
// undo copies, scores rounded at every step and the hit map.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "moves.h"
#include "play_test_support.h"
#include "random.h"
#include "table.h"

namespace {

using namespace play;
using Cards = std::vector<std::string>;

class TableTest : public PlayTest {
  protected:
    // Builds a click rule on pile i. It is appended to targetList as a kindTarget item, with the
    // target names padded by spaces. The condition is prefixed with "v " when the card is to be
    // laid face down and "o " when face up. checked holds the piles to try first, as the Pruefe
    // test shows. For example, addClickRule(1, "p2", "leer") appends " z ", " p2 ", "o leer" and
    // "".
    void addClickRule(int32_t i, const std::string& named, const std::string& condition,
                      const std::string& checked = "", bool faceDownRule = false) {
        pile(i).targetList = appendRuleItem(pile(i).targetList, kindTarget, " z ", " " + named + " ",
                                            (faceDownRule ? "v " : "o ") + condition, checked);
    }
    // Appends the piles a redeal gathers from to sourceList. The redeal tests show the cards
    // coming back from these piles in the order they are named.
    void addSource(int32_t i, const std::string& named) {
        pile(i).sourceList = appendRuleItem(pile(i).sourceList, kindSource, " q ", " " + named + " ", "", "");
    }
    // The arguments reach appendRuleItem in the order value, then kind, which is the reverse of
    // this helper's own parameter order.
    void addStop(int32_t i, const std::string& kind, const std::string& value) {
        pile(i).stopList = appendRuleItem(pile(i).stopList, kindStop, " s ", value, kind, "");
    }
    // selector defaults to "0" and goes in the slot that the other helpers fill with " z ", " q "
    // or " s ". The score rows pass card codes there.
    void addScore(int32_t i, const std::string& kind, const std::string& perUnit,
                  const std::string& selector = "0", const std::string& parameter = "") {
        pile(i).scoreList = appendRuleItem(pile(i).scoreList, kindScore, selector, perUnit, kind, parameter);
    }
    // Sends a click with no second position and a mask of -1. Because a mask of 0 ignores gesperrt
    // (see the locked test), -1 keeps every check, including the lock.
    void click(CardPosition position) {
        CardPosition none;
        clickMove(position, none, -1);
    }
};

// One row: the click condition, the cards already on pile 2, and whether H5 leaves pile 1 for pile
// 2.
struct ConditionCase {
    const char* condition;
    std::vector<Card> target;
    bool moves;
};

TEST_F(TableTest, AClickRuleMovesTheCardWhenItsConditionHolds) {
    const ConditionCase cases[] = {
        {"", {c(P, 2)}, true},
        {"leer", {}, true},
        {"leer", {c(P, 2)}, false},
        {"belegbar", {c(P, 2)}, true},
        {"belegbar", {c(P, 2), c(P, 3)}, false}, // capacity 2
        {"belegt", {c(P, 2)}, true},
        {"belegt", {}, false},
        {"erlaubt", {c(P, 6)}, true}, // H5 follows P6 downwards
        {"erlaubt", {c(P, 4)}, false},
        {"folge", {c(P, 9), c(P, A), c(P, KK)}, true}, // its A and what lies on it can go
        {"folge", {c(P, 9), c(P, 8)}, false},
        {"keinefolge", {c(P, 9), c(P, A), c(P, KK)}, false},
        {"keinefolge", {c(P, 9), c(P, 8)}, true},
        {"unbekannt", {}, true},
    };
    for (const auto& t : cases) {
        clearTable();
        add({c(H, 5)});
        add(t.target);
        addClickRule(1, "p2", t.condition);
        // The bool converts to 0 or 1, so capacity is 2 for "belegbar" and 2 + 207 = 209
        // otherwise. Only the "belegbar" row with two target cards meets a full pile.
        pile(2).capacity = 2 + (std::string(t.condition) != "belegbar") * 207;
        // These are pile 2's own build rules, which "erlaubt" consults: H5 goes down by one onto
        // P6 but not onto P4.
        pile(2).valueRule = "ab";
        pile(2).suitRule = "frei";
        pile(2).startValue = A;
        click(top(1));
        // The streamed text names the failing row, because the loop reuses one test body for every
        // case.
        EXPECT_EQ(pile(1).count, t.moves ? 0 : 1) << t.condition << " onto " << t.target.size();
        EXPECT_EQ(static_cast<size_t>(pile(2).count), t.target.size() + (t.moves ? 1 : 0)) << t.condition;
    }
}

// A card laid by "erlaubt" stays laid as any clicked card does: no undo, and
// the card it uncovers is turned as the rule says.
TEST_F(TableTest, AnErlaubtClickTurnsTheUncoveredCardAndCannotBeTakenBack) {
    // Whether the rule lays face down, the card under H5 before the click, and that card's name
    // afterwards.
    struct Case {
        bool faceDownRule;
        Card below;
        const char* after;
    };
    // The uncovered card takes the face of the rule: a face-down K9 comes up as "K9" under a
    // face-up rule, and a face-up K9 ends as "K9v" under a face-down rule.
    const Case cases[] = {
        {false, down(c(K, 9)), "K9"},
        {true, c(K, 9), "K9v"},
    };
    for (const auto& t : cases) {
        clearTable();
        add({t.below, c(H, 5)});
        add({c(P, 6)});
        addClickRule(1, "p2", "erlaubt", "", t.faceDownRule);
        pile(2).valueRule = "ab";
        pile(2).suitRule = "frei";
        click(top(1));
        EXPECT_EQ(cards(2), (Cards{"P6", "H5"})) << t.after;
        EXPECT_EQ(cards(1), (Cards{t.after}));
        EXPECT_EQ(engine.undoAvailable, 0) << t.after;
    }
}

TEST_F(TableTest, AClickDealsTheCardsFromTheTopDownToTheEmptyPiles) {
    add({c(H, 2), c(H, 3), c(H, 4), c(H, 5)});
    add();
    add({c(P, 9)});
    add();
    add();
    // "leer" is tested for each named pile in turn. H5 goes to p2, p3 is skipped because it holds
    // P9, H4 goes to p4 and H3 to p5. H2 stays, since no empty target is left.
    addClickRule(1, "p2 p3 p4 p5", "leer");
    // Set beforehand so the expectation below shows that the click clears it.
    engine.undoAvailable = 1;
    click(top(1));
    EXPECT_EQ(cards(2), (Cards{"H5"}));
    EXPECT_EQ(cards(3), (Cards{"P9"}));
    EXPECT_EQ(cards(4), (Cards{"H4"}));
    EXPECT_EQ(cards(5), (Cards{"H3"}));
    EXPECT_EQ(cards(1), (Cards{"H2"}));
    EXPECT_EQ(engine.undoAvailable, 0);
}

TEST_F(TableTest, AClickBelowTheTopMovesTheRunThenSingleCards) {
    add({c(H, 2), c(H, 3), c(H, 4), c(H, 5)});
    add();
    add();
    addClickRule(1, "p2 p3", "");
    // Position 1 is H3: H3 H4 H5 travel together to p2, and the H2 left behind then goes alone to
    // p3.
    click(at(1, 1));
    EXPECT_EQ(cards(2), (Cards{"H3", "H4", "H5"}));
    EXPECT_EQ(cards(3), (Cards{"H2"}));
    EXPECT_EQ(pile(1).count, 0);
}

TEST_F(TableTest, AClickRuleLaysTheCardFaceUpOrFaceDown) {
    add({c(H, 2), down(c(H, 3)), c(H, 4)});
    add();
    add();
    addClickRule(1, "p2", "", "", true);
    addClickRule(1, "p3", "");
    // The first rule takes H4 and lays it face down on p2. The second rule then takes the
    // uncovered H3, which was face down, and lays it face up on p3.
    click(top(1));
    EXPECT_EQ(cards(2), (Cards{"H4v"}));
    EXPECT_EQ(cards(3), (Cards{"H3"}));
}

TEST_F(TableTest, PruefePilesTakeTheCardFirstWhenTheMoveIsLegal) {
    add({c(H, 2), c(H, A)});
    add();
    add({c(P, 5)});
    add();
    // Pile 4 is set up to accept the ace, so HA is taken there before the rule's target p2 is
    // tried.
    pile(4).startValue = A;
    pile(4).startSuit = 0;
    pile(4).valueRule = "auf";
    pile(4).suitRule = "gleich";
    pile(3).startSuit = 0; // takes nothing
    addClickRule(1, "p2", "", "p3 p4");
    click(top(1));
    EXPECT_EQ(cards(4), (Cards{"HA"}));
    EXPECT_EQ(cards(1), (Cards{"H2"})); // the bottom card goes on with the next rule; there is none
    EXPECT_EQ(pile(2).count, 0);
    // A legal move onto a checked pile keeps an undo copy. The plain rule move that follows clears
    // it.
    EXPECT_EQ(engine.undoAvailable, 1);
    // Nothing the checked piles take goes to the rule's own target.
    add({c(K, 9)});
    // Neither checked pile accepts K9, so it goes on to the rule's target p2.
    addClickRule(5, "p2", "", "p3 p4");
    click(top(5));
    EXPECT_EQ(cards(2), (Cards{"K9"}));
    EXPECT_EQ(engine.undoAvailable, 0);
}

TEST_F(TableTest, ALockedOrStoppedPileIgnoresTheClick) {
    add({c(H, 5)});
    add();
    add({c(P, 2)});
    addClickRule(1, "p2", "");
    pile(1).flags |= flagLocked;
    click(top(1));
    EXPECT_EQ(pile(1).count, 1);
    CardPosition position = top(1);
    CardPosition none;
    clickMove(position, none, 0); // the mask without bit 8 ignores gesperrt
    EXPECT_EQ(pile(2).count, 1);

    clearTable();
    add({c(H, 5)});
    add();
    add({c(P, 2)});
    addClickRule(1, "p2", "");
    // While any pile is marked gestoppt through engine.stopFlags, a click rule naming only p2 does
    // nothing.
    pile(3).flags |= flagStopped;
    engine.stopFlags = flagStopped;
    click(top(1));
    EXPECT_EQ(pile(1).count, 1);
    // Once a rule naming the stopped pile 3 is added, the click is answered and H5 ends on p2.
    addClickRule(1, "p3", "leer");
    click(top(1));
    EXPECT_EQ(cards(2), (Cards{"H5"}));

    // While a pile is stopp, only stopped piles answer a click.
    clearTable();
    add({c(H, 5)});
    add();
    add({c(P, 2)});
    addClickRule(1, "p2", "");
    // Same setup with stopp instead: the click is refused until pile 1 itself carries flagStop.
    pile(3).flags |= flagStop;
    engine.stopFlags = flagStop;
    click(top(1));
    EXPECT_EQ(pile(1).count, 1);
    pile(1).flags |= flagStop;
    click(top(1));
    EXPECT_EQ(cards(2), (Cards{"H5"}));
}

TEST_F(TableTest, ATakingLockRefusesTheClick) {
    add({c(H, 5)});
    add();
    add();
    addClickRule(1, "p2", "");
    addLock(1, "p3", 16 | 1); // nothing is taken while pile 3 is empty
    // undoAvailable stays 1 because the refused click neither moves nor clears anything.
    engine.undoAvailable = 1;
    click(top(1));
    EXPECT_EQ(pile(1).count, 1);
    EXPECT_EQ(engine.undoAvailable, 1);
}

TEST_F(TableTest, AClickOnAnEmptyPileRedealsItTurnedOverAndFaceUp) {
    add();
    add({down(c(H, 2)), c(H, 3)});
    add({c(P, 7)});
    addSource(1, "p2 p3");
    addClickRule(1, "p4", "");
    add();
    // One redeal allowed. A click on the empty pile gathers from the source list and counts the
    // redeal down to 0.
    pile(1).redeals = 1;
    engine.undoAvailable = 1;
    // Position 0 with an empty Card stands for a click on the empty pile itself.
    click({1, 0, Card{}});
    // Pile 2 first, turned over, then pile 3 under it at the same slot.
    EXPECT_EQ(cards(1), (Cards{"P7", "H3", "H2"}));
    EXPECT_EQ(pile(1).redeals, 0);
    EXPECT_EQ(pile(4).count, 0); // without sprung the click ends with the redeal
    EXPECT_EQ(engine.undoAvailable, 0);

    // Empties pile 1 again by hand so a second redeal can be attempted.
    pile(1).count = 0;
    add({c(K, 5)});
    addSource(1, "p5");
    // With redeals at 0 the click gathers nothing, and K5 stays on pile 5.
    click({1, 0, Card{}});
    EXPECT_EQ(pile(1).count, 0); // no redeals left
    EXPECT_EQ(pile(5).count, 1);
}

TEST_F(TableTest, WithSprungTheRedealGoesOnWithTheNewTopCard) {
    add();
    add({c(H, 2), c(H, 3)});
    add();
    addSource(1, "p2");
    addClickRule(1, "p3", "");
    // -1 is left unchanged by the redeal (checked at the end), so the redeals are not counted
    // down.
    pile(1).redeals = -1;
    pile(1).flags |= flagRedealJump;
    // The redeal turns H2 H3 over to H3, H2, with H2 on top. Sprung then lets the click rule move
    // H2 on to p3.
    click({1, 0, Card{}});
    EXPECT_EQ(cards(3), (Cards{"H2"}));
    EXPECT_EQ(cards(1), (Cards{"H3"}));
    EXPECT_EQ(pile(1).redeals, -1);
}

TEST_F(TableTest, ARedealThatShufflesKeepsTheCards) {
    std::vector<Card> deck;
    for (int v = 2; v <= 14; ++v) deck.push_back(c(H, v));
    add();
    add(deck);
    addSource(1, "p2");
    pile(1).redeals = 1;
    pile(1).flags |= flagShuffleOnRedeal;
    // A fixed seed makes the shuffled order the same on every run.
    plat::seedRandom(7);
    CardPosition position{1, 0, Card{}};
    redeal(position);
    Cards shuffled = cards(1);
    Cards turned;
    for (int v = 14; v >= 2; --v) turned.push_back(name(c(H, v)));
    // The shuffled order must differ from a plain turn-over, yet once sorted hold exactly the same
    // thirteen names.
    EXPECT_NE(shuffled, turned);
    std::sort(shuffled.begin(), shuffled.end());
    std::sort(turned.begin(), turned.end());
    EXPECT_EQ(shuffled, turned);
}

TEST_F(TableTest, StopEntriesFollowTheMoves) {
    add({c(H, 9), c(H, 8)});
    add({c(P, 2)});
    add({c(K, 3)});
    // With capacity 2, moving H8 onto P2 fills pile 2 to its maximum, which raises the "kartenzahl
    // max" stop.
    pile(2).capacity = 2;
    addStop(2, "kartenzahl", "max");
    addStop(1, "leer", "");
    CardPosition source = top(1);
    CardPosition target = onTop(2);
    performMove(source, target, 1, 0, 0, 0);
    EXPECT_TRUE(pile(2).flags & flagStop);
    EXPECT_EQ(engine.stopFlags, flagStop);
    // While pile 2 is stopp only its cards can be picked up.
    EXPECT_EQ(canPickUp(top(1)), 0);
    EXPECT_EQ(canPickUp(top(2)), -1);
    source = top(1);
    target = onTop(3);
    // Moving H9 empties pile 1, so its "leer" entry marks it gestoppt. Pile 3 has no stop entries
    // and stays unmarked.
    performMove(source, target, 1, 0, 0, 0);
    EXPECT_TRUE(pile(1).flags & flagStopped);
    EXPECT_FALSE(pile(3).flags & flagStop);
    EXPECT_EQ(engine.stopFlags, flagStop | flagStopped);
    // With a gestoppt pile cards only go onto stopped piles.
    add({c(X, 4)});
    source = top(4);
    target = onTop(3);
    // checkMove follows the same convention: 0 refuses and -1 allows.
    EXPECT_EQ(checkMove(source, target), 0);
    target = onTop(1);
    EXPECT_EQ(checkMove(source, target), -1);
}

// The stop's value word, the third argument passed to updatePileStatus, pile 2's only card, and
// whether flagStop is expected.
struct InsertStopCase {
    const char* value;
    int32_t valueStop;
    Card top;
    bool stopped;
};

TEST_F(TableTest, AnEinschubStopComparesTheTopCardWithTheStartCard) {
    // For "wert" the stop is raised only when the third argument is -1. For "farbe" both argument
    // values give the same result.
    const InsertStopCase cases[] = {
        {"wert", -1, c(H, 5), true}, {"wert", -1, c(P, 7), false}, {"wert", 0, c(H, 5), false},
        {"farbe", 0, c(H, 7), true}, {"farbe", 0, c(P, 5), false}, {"farbe", -1, c(H, 7), true},
    };
    for (const auto& t : cases) {
        clearTable();
        add();
        add({t.top});
        pile(2).startSuit = P;
        pile(2).startValue = 7;
        addStop(2, "einschub", t.value);
        updatePileStatus(at(2, 0), at(2, 0), t.valueStop);
        EXPECT_EQ((pile(2).flags & flagStop) != 0, t.stopped) << t.value << " " << name(t.top);
    }
}

TEST_F(TableTest, AMoveCanBeUndoneButNotATurnUp) {
    add({c(H, 9), c(P, 8)});
    add({c(P, 10)});
    pile(2).valueRule = "ab";
    pile(2).suitRule = "wechsel";
    CardPosition source = at(1, 0);
    CardPosition target = top(2);
    // H9 with P8 on it goes down onto P10 in alternating colours, so both cards move.
    ASSERT_EQ(makeMove(source, target), -1);
    EXPECT_EQ(engine.undoAvailable, 1);
    // The undo copy holds the counts from before the move: two cards on pile 1 and one on pile 2.
    EXPECT_EQ(engine.undoPiles[1].count, 2);
    EXPECT_EQ(engine.undoPiles[2].count, 1);

    clearTable();
    add({down(c(H, 2)), c(H, 9)});
    add({c(P, 10)});
    pile(2).valueRule = "ab";
    pile(2).suitRule = "wechsel";
    source = top(1);
    target = top(2);
    // Moving H9 turns up the face-down H2, and that turn-up leaves no undo copy.
    ASSERT_EQ(makeMove(source, target), -1);
    EXPECT_EQ(engine.undoAvailable, 0);
}

TEST_F(TableTest, NoUndoCopyWhileAPileIsStopped) {
    add({c(H, 9)});
    // Any bit set in stopFlags makes takeUndoSnapshot keep nothing.
    engine.stopFlags = flagStop;
    takeUndoSnapshot();
    EXPECT_EQ(engine.undoAvailable, 0);
    engine.stopFlags = 0;
    takeUndoSnapshot();
    EXPECT_EQ(engine.undoAvailable, 1);
    EXPECT_EQ(engine.undoPiles[1].cards[0], c(H, 9));
}

// One scoring row: a label, the starting points, the score kind, the points per unit, pile 1's
// cards, the expected total, and the selector and parameter passed to addScore.
struct ScoreCase {
    const char* what;
    int32_t startPoints;
    std::string kind;
    std::string perUnit;
    std::vector<Card> cards;
    int32_t points;
    std::string selector = "0";
    std::string parameter = "";
};

TEST_F(TableTest, ScoresAreRoundedAtEveryStep) {
    const std::vector<Card> three = {c(H, 2), c(H, 3), c(H, 4)};
    const std::vector<Card> run = {c(H, 2), c(H, 3), c(H, 4), c(H, 9)};
    const std::vector<Card> notFromTwo = {c(H, 3), c(H, 4), c(H, 5), c(H, 9)};
    const std::string fromTwo = "-13"; // CardCode of a 2 of no suit
    // The offen rows round after each card, with halves going to the even neighbour as the
    // expected totals show. From 0: 0.5→0 three times, giving 0. From 1: 1.5→2, 2.5→2, 2.5→2,
    // giving 2. kartenzahl rounds 3 × 0.5 = 1.5 once, giving 2. The negative row gives 10 + 3 ×
    // (-4) = -2.
    const ScoreCase cases[] = {
        {"offen, each half rounds away", 0, "offen", "0.5", three, 0},
        {"kartenzahl rounds once", 0, "kartenzahl", "0.5", three, 2},
        {"offen from 1", 1, "offen", "0.5", three, 2},
        {"no kind counts cards", 0, "", "2", three, 6},
        {"offen skips face-down cards", 0, "offen", "1", {down(c(H, 2)), c(H, 3)}, 1},
        {"var", 0, "var", "3", {}, 12},
        {"belegt", 0, "belegt", "5", three, 5},
        {"leer", 0, "leer", "5", {}, 5},
        {"negative points", 10, "kartenzahl", "-4", three, -2},
        {"karte by suit", 0, "karte", "1", {c(H, 2), c(P, 3), c(H, 4)}, 2, "0", "Herz"},
        {"karte by card", 0, "karte", "1", {c(H, 2), c(P, 3), c(H, 4)}, 1, "0", "Pik 3"},
        {"folge from 2", 0, "folge", "1", run, 3, fromTwo, " auf"},
        {"startfolge from 2", 0, "startfolge", "1", run, 3, fromTwo, " auf"},
        {"folge with another bottom", 0, "folge", "1", notFromTwo, 2, fromTwo, " auf"},
        {"startfolge with another bottom", 0, "startfolge", "1", notFromTwo, 0, fromTwo, " auf"},
        {"folge with the pile's start card", 0, "folge", "1", notFromTwo, 3, "-15", "gleich auf"},
    };
    for (const auto& t : cases) {
        clearTable();
        add(t.cards);
        // var multiplies this value: 4 × 3 = 12. The start suit and value give the row with
        // selector "-15" its H3.
        pile(1).variable = 4;
        pile(1).startSuit = H;
        pile(1).startValue = 3;
        pile(1).valueRule = "ab"; // the score's own rules count
        addScore(1, t.kind, t.perUnit, t.selector, t.parameter);
        // pointsStart is the base the score entries are added to.
        engine.pointsStart = t.startPoints;
        refreshTable();
        EXPECT_EQ(engine.points, t.points) << t.what;
    }
}

TEST_F(TableTest, APileOffTheTableIsScoredButCannotBeHit) {
    add();
    // A negative grid column puts the pile outside the hit map, yet its "leer" score still counts.
    pile(1).gridX = -10;
    addScore(1, "leer", "7");
    refreshTable();
    EXPECT_EQ(engine.points, 7);
    // A cell pile of 0 means no pile, so no cell may point at pile 1.
    for (const auto& column : engine.hitMap)
        for (const CardPosition& cell : column) EXPECT_EQ(cell.pile, 0);
}

TEST_F(TableTest, TheHitMapHoldsTheTopmostCardOfTheLowestPile) {
    add({c(H, 2), c(H, 3)}); // x 1..4, rows 1..6 and 3..8
    add({c(P, 2)});          // moved below onto pile 1's place
    add();                   // an empty pile under pile 1's second card
    pile(2).gridX = 3;
    pile(2).gridY = 2;
    pile(3).gridX = 1;
    pile(3).gridY = 7;
    refreshTable();
    const int32_t u = engine.unit;
    // Hits a point 2 pixels inside the given cell, clear of its borders.
    auto hit = [&](int32_t column, int32_t row) { return hitTestTable(column * u + 2, row * u + 2); };
    EXPECT_EQ(hit(1, 1), (CardPosition{1, 0, c(H, 2)}));
    EXPECT_EQ(hit(2, 4), (CardPosition{1, 1, c(H, 3)}));
    EXPECT_EQ(hit(4, 4), (CardPosition{1, 1, c(H, 3)})); // pile 1 covers pile 2 here
    EXPECT_EQ(hit(6, 4), (CardPosition{2, 0, c(P, 2)}));
    EXPECT_EQ(hit(2, 8), (CardPosition{1, 1, c(H, 3)})); // a card wins over an empty place
    EXPECT_EQ(hit(2, 10), (CardPosition{3, 0, Card{}}));
    // Row 14 lies below every pile, so the hit is an empty CardPosition.
    EXPECT_EQ(hit(2, 14), CardPosition{});
}

TEST_F(TableTest, OnlyTheShownCardsCanBeHit) {
    add({c(H, 2), c(H, 3), c(H, 4)});
    // With one card shown, the hit map stops where the shown cards end rather than where all three
    // would reach.
    pile(1).visible = 1;
    add({c(P, 2), c(P, 3)});
    // Pile 2 lies crosswise with direction 8 at column 10, so its cells run sideways.
    pile(2).flags |= flagCrosswise;
    pile(2).direction = 8;
    pile(2).gridX = 10;
    refreshTable();
    const int32_t u = engine.unit;
    EXPECT_EQ(hitTestTable(2 * u, 2 * u), (CardPosition{1, 2, c(H, 4)}));
    EXPECT_EQ(engine.hitMap[2][6].pile, 1);
    EXPECT_EQ(engine.hitMap[2][7].pile, 0); // the hidden cards would reach down to row 10
    // Crosswise cards lie 6 units wide and 4 high.
    EXPECT_EQ(hitTestTable(15 * u, 4 * u), (CardPosition{2, 1, c(P, 3)}));
    EXPECT_EQ(engine.hitMap[17][4].pile, 2);
    EXPECT_EQ(engine.hitMap[18][4].pile, 0);
    EXPECT_EQ(engine.hitMap[13][5].pile, 0);
}

TEST_F(TableTest, AGapHitsThePileOfAllItsDiagonalNeighbours) {
    add({c(H, 2)}); // columns 1..4
    add({c(P, 2)}); // columns 6..9: column 5 lies between
    add({c(K, 2)});
    pile(3).gridX = 1;
    pile(3).gridY = 8; // rows 8..13: row 7 lies between pile 1 and pile 3
    refreshTable();
    const int32_t u = engine.unit;
    // Column 5, row 3: diagonal neighbours in columns 4 and 6 are two piles.
    EXPECT_EQ(hitTestTable(5 * u, 3 * u), CardPosition{});
    // Column 2, row 7: above pile 1, below pile 3.
    EXPECT_EQ(hitTestTable(2 * u, 7 * u), CardPosition{});
    // Column 5, row 7: only pile 1 (4, 6) and pile 2 (6, 6) above, pile 3
    // (4, 8) below: three piles, nothing.
    EXPECT_EQ(hitTestTable(5 * u, 7 * u), CardPosition{});
    // Column 10, row 7: only pile 2's corner (9, 6).
    EXPECT_EQ(hitTestTable(10 * u + 5, 7 * u), (CardPosition{2, 0, c(P, 2)}));
    // Outside the grid and left of the window.
    EXPECT_EQ(hitTestTable(-3, 3 * u), CardPosition{});
    // Five pixels from the left edge is still inside column 0, left of every pile.
    EXPECT_EQ(hitTestTable(5, 3 * u), CardPosition{});
    // A row past tableRows lies outside the grid and returns an empty CardPosition.
    EXPECT_EQ(hitTestTable(3 * u, (engine.tableRows + 5) * u), CardPosition{});
}

TEST_F(TableTest, AFaceDownTopCardThatItsLocksReleaseIsTurnedUp) {
    add({c(H, 2), down(c(H, 3))});
    add({down(c(P, 4))});
    add({c(K, 5)});
    // Pile 3 holds K5, so the lock does not hold and pile 1's face-down H3 is turned up on
    // refresh.
    addLock(1, "p3", 16 | 1); // taking is locked while pile 3 is empty
    // The turn-up on refresh clears undo, as with a turn-up after a move.
    engine.undoAvailable = 1;
    refreshTable();
    EXPECT_EQ(cards(1), (Cards{"H2", "H3"}));
    EXPECT_EQ(cards(2), (Cards{"P4v"})); // no locks: no turn-up here
    EXPECT_EQ(engine.undoAvailable, 0);

    // Turns H3 back down and empties pile 3, so the lock holds and the refresh leaves the card
    // face down.
    pile(1).cards[1].state = faceDown;
    pile(3).count = 0;
    refreshTable();
    EXPECT_EQ(cards(1), (Cards{"H2", "H3v"}));
}

} // namespace

namespace {

// Every card of the table, as suit and value; jokers count as one kind, since
// they take the card they stand for.
std::vector<int> cardKinds() {
    // Values run from 2 to 14, below 16, so suit × 16 + value is distinct for each suit and value
    // pair. Jokers all map to -1. Sorting makes the list independent of where cards lie, while
    // duplicates keep their count.
    std::vector<int> kinds;
    for (int32_t i = 1; i <= engine.pileCount; ++i) {
        const Pile& p = engine.piles[static_cast<size_t>(i)];
        for (int n = 0; n < p.count; ++n)
            kinds.push_back(p.cards[n].cardFlags & jokerFlag ? -1 : p.cards[n].suit * 16 + p.cards[n].value);
    }
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

// Seeded random play on piles with random rules, locks, click rules, refill and
// redeal: whatever the rules, no card is lost or doubled and no pile overflows.
TEST_F(TableTest, RandomPlayKeepsEveryCard) {
    // Repeated entries such as "frei" make those picks more likely.
    const char* suitRules[] = {"", "gleich", "wechsel", "frei", "frei"};
    const char* valueRules[] = {"", "auf", "ab", "aufab", "gleich", "x2", "ab2", "frei", "frei", "frei"};
    const char* moveRules[] = {"",         "nein",   "einzeln", "frei",  "offen",
                               "umdrehen", "gesamt", "farbe",   "wertab"};
    const char* insertRules[] = {"", "", "hinten", "aussen", "2", "0"};
    const char* conditions[] = {"", "leer", "belegt", "erlaubt", "folge"};
    // Scales plat::randomDraw() by n and truncates it to an index.
    auto pick = [](int n) { return static_cast<int>(plat::randomDraw() * n); };
    int moved = 0;
    for (int table = 0; table < 20; ++table) {
        clearTable();
        // Seeding with the table index makes each table and its play repeatable.
        plat::seedRandom(table);
        for (int i = 0; i < 8; ++i) add();
        // 104 cards: n % 4 + 1 gives the suit and n / 4 % 13 + 2 the value. n = 25, 51, 77 and 103
        // become jokers, and about a quarter start face down.
        for (int n = 0; n < 104; ++n) {
            Card card = c(n % 4 + 1, n / 4 % 13 + 2);
            if (n % 26 == 25) card = Card{0, 0, 0, jokerFlag};
            if (pick(4) == 0) card.state = faceDown;
            Pile& p = pile(pick(8) + 1);
            p.cards[p.count++] = card;
        }
        for (int32_t i = 1; i <= 8; ++i) {
            Pile& p = pile(i);
            p.suitRule = suitRules[pick(5)];
            p.valueRule = valueRules[pick(10)];
            p.moveRule = moveRules[pick(9)];
            p.insertRule = insertRules[pick(6)];
            // About a quarter of the piles get a capacity from 1 to 30. The rest get 209, the same
            // bound checked after each step.
            p.capacity = pick(4) == 0 ? 1 + pick(30) : 209;
            p.startSuit = pick(4) == 0 ? 0 : -1;
            // redeals is drawn from -1, 0 and 1.
            p.redeals = pick(3) - 1;
            std::string other = "p" + std::to_string(pick(8) + 1);
            if (pick(2) == 0) addClickRule(i, other, conditions[pick(5)]);
            if (pick(3) == 0) addSource(i, other);
            if (pick(4) == 0) p.refillFrom = " " + other + " ";
            if (pick(6) == 0) addLock(i, other, 24 | (pick(4) + 1));
        }
        const std::vector<int> before = cardKinds();
        for (int step = 0; step < 300; ++step) {
            int32_t from = pick(8) + 1;
            int32_t to = pick(8) + 1;
            // Picks the top card or one of up to three below it. For count 2 the slot is 1 or 0,
            // and an empty pile uses slot 0.
            int32_t slot =
                pile(from).count == 0 ? 0 : pile(from).count - 1 - pick(std::min<int>(pile(from).count, 4));
            CardPosition source{from, slot, pile(from).cards[slot]};
            switch (pick(4)) {
            case 0:
                click(source);
                break;
            case 1:
                redeal(source);
                break;
            default: {
                // The target position runs from 0 to the pile's count.
                CardPosition target{to, pick(pile(to).count + 1), Card{}};
                // A non-zero result counts as a move made. The last argument varies from 0 to 2.
                if (tryMove(source, target, -1, 1, -1, 0, pick(3)) != 0) ++moved;
                break;
            }
            }
            // After every step the sorted card kinds must match those dealt, and every pile must
            // stay within 209 cards.
            ASSERT_EQ(cardKinds(), before) << "table " << table << " step " << step;
            for (int32_t i = 1; i <= 8; ++i) ASSERT_LE(pile(i).count, 209);
        }
    }
    // Checks that the random rules still allowed more than 100 moves across the twenty tables.
    EXPECT_GT(moved, 100); // the tables are loose enough for play to happen
}

} // namespace
