// Shipped patiences whose play lives in their rule records, played to the end
// on the headless twin. The test deals the same seed in process, plays the game
// here by its published rules (a fixed course of play where the player has a
// choice), and expects the engine, given the same clicks, to end with the
// outcome and points found.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_start.h"
#include "headless_support.h"
#include "main_loop.h"
#include "moves.h"
#include "rule_test_support.h"
#include "table.h"
#include "text_convert.h"
#include "text_number.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;

std::string shippedPath(const std::string& file) {
    return std::string(FIXTURE_DIR) + "/../../data/spiele/" + file;
}

// The stock of a shipped description as the engine deals it for a seed, bottom to top.
std::vector<Card> dealtStock(const std::string& file, double seed, int32_t ruleSet = 1) {
    resetLoaderEngine(seed);
    engine.ruleSetNumber = ruleSet; // as -r chooses it, where there are several
    XmlElement root = readRootElement(shippedPath(file));
    std::string content = root.content;
    convertUmlauts(content, 0);
    loadDescription(content, "");
    const Pile& stock = engine.piles[engine.stockPile];
    std::vector<Card> cards(stock.cards.begin(), stock.cards.begin() + stock.count);
    resetEngineState();
    return cards;
}

struct Point {
    int x, y;
};

struct Course {
    bool won = false;
    std::vector<Point> clicks; // where the player clicks, until the game ends
    int points = 0;
};

// The hand of Uhr and the stock of Dreizehn.
constexpr Point clockHand{680, 410};
constexpr Point countingStock{70, 60};

// Uhr: thirteen piles of four from the top of the stock (A to D at the hours,
// the kings in the middle); the hand takes the middle's top card. Each click lays
// the hand's card at its hour and takes that pile's top card, until the fourth
// king finds the middle empty. Every uncovered card is a point.
// Where the fourth king may change places once, and it comes while cards still
// lie in the hours, the player clicks the first hour that holds some; the king
// lies there on top, and the hand goes on with that hour's card until the king
// is taken again.
Course playClockBy(std::vector<Card> stock, bool kingExchanges) {
    const Point hourPoints[13] = {{},         {440, 70},  {540, 130}, {580, 220}, {540, 300},
                                  {440, 370}, {310, 390}, {170, 370}, {80, 310},  {40, 220},
                                  {80, 130},  {170, 70},  {310, 50}};
    std::vector<std::vector<Card>> hours(14);
    for (int h = 1; h <= 13; ++h) {
        hours[h].assign(stock.end() - 4, stock.end());
        stock.resize(stock.size() - 4);
    }
    auto take = [&](int h) {
        Card card = hours[h].back();
        hours[h].pop_back();
        return card;
    };
    Card hand = take(13);
    int kings = 0;
    bool exchanged = !kingExchanges;
    Course course;
    for (;;) {
        if (hand.value == 13 && kings == 3 && !exchanged) {
            int h = 1;
            while (h <= 12 && hours[h].empty()) ++h;
            if (h <= 12) {
                course.clicks.push_back(hourPoints[h]);
                Card card = take(h);
                hours[h].push_back(hand);
                hand = card;
                exchanged = true;
                continue;
            }
        }
        course.clicks.push_back(clockHand);
        int hour = hand.value == 14 ? 1 : hand.value;
        if (hand.value == 13) ++kings;
        if (hours[hour].empty()) break;
        hand = take(hour);
    }
    course.points = 52;
    for (const auto& pile : hours) course.points -= static_cast<int>(pile.size());
    course.won = course.points == 52;
    return course;
}

Course playClock(std::vector<Card> stock) {
    return playClockBy(std::move(stock), false);
}

Course playClockWithExchange(std::vector<Card> stock) {
    return playClockBy(std::move(stock), true);
}

// Dreizehn: each click turns the stock's top card while counting A, 2, ..., K
// round and round; a card of the counted value goes to the tableau's discard,
// any other to the waste. An empty stock takes the waste back twice; a third
// empty stock loses. A win scores 10 more for each take-back left.
Course playCounting(std::vector<Card> stock) {
    std::vector<Card> waste;
    int count = 1;
    int redeals = 2;
    Course course;
    while (course.points < 52) {
        course.clicks.push_back(countingStock);
        if (stock.empty()) {
            if (redeals == 0) return course;
            --redeals;
            stock.assign(waste.rbegin(), waste.rend());
            waste.clear();
            continue;
        }
        Card card = stock.back();
        stock.pop_back();
        if (card.value == (count == 1 ? 14 : count))
            ++course.points;
        else
            waste.push_back(card);
        count = count % 13 + 1;
    }
    course.won = true;
    course.points += 10 * redeals;
    return course;
}

// Asse hoch: the game start lays a card on each of four rows, and so does each
// click on the stock. The player here discards the first row's top card that a
// higher card of its suit on another row beats; else, with a row empty, moves
// the top card of the first row of two or more there; else deals; and at the
// end gives up on a click on the empty stock.
Course playAcesUpBy(std::vector<Card> stock, bool equalBeats) {
    const size_t aces = stock.size() / 13;
    const size_t discards = stock.size() - aces;
    const Point stockPoint{60, 40};
    auto row = [](int r) { return Point{(11 + 5 * r) * 10 + 20, 25}; };
    std::vector<std::vector<Card>> rows(4);
    auto deal = [&] {
        for (auto& r : rows) {
            r.push_back(stock.back());
            stock.pop_back();
        }
    };
    auto beaten = [&](int r) {
        if (rows[r].empty()) return false;
        const Card& card = rows[r].back();
        for (int o = 0; o < 4; ++o)
            if (o != r && !rows[o].empty() && rows[o].back().suit == card.suit &&
                (rows[o].back().value > card.value || (equalBeats && rows[o].back().value == card.value)))
                return true;
        return false;
    };
    auto firstEmpty = [&](int except) {
        for (int r = 0; r < 4; ++r)
            if (r != except && rows[r].empty()) return r;
        return -1;
    };
    deal();
    Course course;
    for (;;) {
        int r = 0;
        while (r < 4 && !beaten(r)) ++r;
        if (r < 4) {
            course.clicks.push_back(row(r));
            rows[r].pop_back();
            ++course.points;
            continue;
        }
        r = 0;
        while (r < 4 && !(rows[r].size() >= 2 && firstEmpty(r) >= 0)) ++r;
        if (r < 4) {
            course.clicks.push_back(row(r));
            rows[firstEmpty(r)].push_back(rows[r].back());
            rows[r].pop_back();
            continue;
        }
        if (stock.empty()) break;
        course.clicks.push_back(stockPoint);
        deal();
    }
    course.won = static_cast<size_t>(course.points) == discards;
    if (!course.won) course.clicks.push_back(stockPoint); // Enter then answers "Ja"
    return course;
}

Course playAcesUp(std::vector<Card> stock) {
    return playAcesUpBy(std::move(stock), false);
}

// With two decks an equal card beats as well.
Course playTwoDeckAcesUp(std::vector<Card> stock) {
    return playAcesUpBy(std::move(stock), true);
}

// The clicks, far enough apart for the animations between them, then Enter for
// the closing message and a key for a table that stays until one is pressed.
std::string scriptOf(const Course& course) {
    std::string script;
    int ms = 3000;
    for (const Point& p : course.clicks) {
        script +=
            std::to_string(ms - 100) + " move " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
        script += std::to_string(ms) + " down 1\n" + std::to_string(ms + 50) + " up 1\n";
        ms += 1500;
    }
    return script + std::to_string(ms + 2000) + " key ENTER\n" + std::to_string(ms + 3000) + " key ENTER\n";
}

std::string resultLineOf(const Course& course) {
    return " " + std::to_string((course.won ? 1 : 2) * 65536 + course.points) + "\r\n";
}

struct GameCase {
    const char* name;
    Course (*play)(std::vector<Card>);
    int32_t ruleSet = 1;
    int seeds = 400;      // how many seeds are searched for a win and a loss
    bool mustWin = false; // whether one of them must be won
};

class RuleGames : public ::testing::TestWithParam<GameCase> {};

TEST_P(RuleGames, PlayedToTheEndByTheirRules) {
    const GameCase& game = GetParam();
    HeadlessProgram program("rule_games");
    // The first seeds that win and that lose, as far as they are found.
    int wonSeed = 0, lostSeed = 0;
    for (int seed = 1; seed <= game.seeds && (wonSeed == 0 || lostSeed == 0); ++seed) {
        Course course = game.play(dealtStock(std::string(game.name) + ".xml", seed, game.ruleSet));
        int& slot = course.won ? wonSeed : lostSeed;
        if (slot == 0) slot = seed;
    }
    ASSERT_NE(lostSeed, 0);
    if (game.mustWin) {
        EXPECT_NE(wonSeed, 0) << "no seed won";
    }
    for (int seed : {wonSeed, lostSeed}) {
        if (seed == 0) continue;
        Course course = game.play(dealtStock(std::string(game.name) + ".xml", seed, game.ruleSet));
        int code = -1;
        std::string arguments =
            std::string(game.name) + " -r " + std::to_string(game.ruleSet) + " -z " + std::to_string(seed);
        EXPECT_EQ(program.run(arguments, scriptOf(course), code), resultLineOf(course))
            << game.name << " seed " << seed << " after " << course.clicks.size() << " clicks";
        EXPECT_EQ(code, 0) << game.name << " seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, RuleGames,
    ::testing::Values(GameCase{"uhr", playClock}, GameCase{"uhr", playClockWithExchange, 3, 400, true},
                      GameCase{"dreizehn", playCounting}, GameCase{"assehoch", playAcesUp},
                      GameCase{"assehoch", playTwoDeckAcesUp, 2, 3000, true}),
    [](const auto& info) {
        const GameCase& game = info.param;
        return std::string(game.name) + (game.ruleSet > 1 ? "_" + std::to_string(game.ruleSet) : "");
    });

// Uhr ends lost while cards still lie in the hours, also in hours whose top
// card the engine has turned up (the hours show only backs): the first deals
// cover games won and lost both ways.
TEST(ClockEnd, IsLostWhileCardsStayInTheHours) {
    HeadlessProgram program("clock_end");
    for (int seed = 1; seed <= 6; ++seed) {
        Course course = playClock(dealtStock("uhr.xml", seed));
        int code = -1;
        EXPECT_EQ(program.run("uhr -r 1 -z " + std::to_string(seed), scriptOf(course), code),
                  resultLineOf(course))
            << "seed " << seed;
    }
}

// With the rule set "Die Uhr läuft von selbst" one click on the hand plays the
// whole game, to the end that clicking card by card reaches.
TEST(SelfRunningClock, PlaysTheWholeGameFromOneClick) {
    HeadlessProgram program("self_running_clock");
    bool seen[2] = {false, false};
    for (int seed = 1; seed <= 400 && !(seen[0] && seen[1]); ++seed) {
        Course course = playClock(dealtStock("uhr.xml", seed));
        if (seen[course.won]) continue;
        seen[course.won] = true;
        Course oneClick = course;
        oneClick.clicks.resize(1);
        int code = -1;
        EXPECT_EQ(program.run("uhr -r 2 -z " + std::to_string(seed), scriptOf(oneClick), code),
                  resultLineOf(course))
            << "seed " << seed;
    }
    EXPECT_TRUE(seen[0]);
}

// Dragging onto the discard of Asse hoch goes through its laying rules alone.
TEST_F(ShippedRules, AsseHochDiscardsADraggedCardOnlyWhenItIsBeaten) {
    struct Case {
        Cards first, second;
        int32_t fromSlot;
        int32_t result;
        Cards discard;
    };
    const Case cases[] = {
        {{"Herz 5"}, {"Herz 9"}, 0, -1, {"Herz 5"}},
        {{"Herz 5"}, {"Herz A"}, 0, -1, {"Herz 5"}},
        {{"Herz 5"}, {"Pik 9"}, 0, 0, {}},
        {{"Herz 9"}, {"Herz 5"}, 0, 0, {}},
        {{"Kreuz 2", "Herz 5"}, {"Herz 9"}, 0, 0, {}}, // only one card at a time
    };
    for (const Case& c : cases) {
        loadShipped("assehoch.xml", 1);
        putCards("talon", {});
        putCards("s1", c.first);
        putCards("s2", c.second);
        CardPosition from{pileIndex("s1"), c.fromSlot, {}};
        CardPosition onto{pileIndex("abwurf"), 0, {}};
        EXPECT_EQ(tryMove(from, onto, -1, 1, -1, 0, 0), c.result) << c.first.back() << " " << c.second.back();
        EXPECT_EQ(pileCards(pileNamed("abwurf")), c.discard) << c.first.back() << " " << c.second.back();
    }
}

// A deal from the stock of Asse hoch cannot be taken back, nor what came before it.
TEST_F(ShippedRules, AsseHochDealCannotBeUndone) {
    loadShipped("assehoch.xml", 1);
    putCards("talon", {"Herz 2", "Pik 3", "Karo 4", "Kreuz 5", "Herz 6"});
    takeUndoSnapshot();
    ASSERT_EQ(engine.undoAvailable, 1);
    EXPECT_EQ(press("talon"), -1);
    EXPECT_EQ(pileCards(pileNamed("s1")), (Cards{"Herz 6"}));
    EXPECT_EQ(engine.undoAvailable, 0);
}

// The right button moves a row's top card to an empty row even when it could be
// discarded; the left button discards it.
TEST_F(ShippedRules, AsseHochRightButtonMovesToAnEmptyRow) {
    for (int32_t button : {1, 2}) {
        loadShipped("assehoch.xml", 1);
        putCards("s1", {"Kreuz 9", "Herz 5"});
        putCards("s2", {"Herz 9"});
        putCards("s3", {});
        putCards("s4", {"Pik 2"});
        EXPECT_EQ(press("s1", button), -1) << button;
        EXPECT_EQ(pileCards(pileNamed("s1")), (Cards{"Kreuz 9"})) << button;
        EXPECT_EQ(pileCards(pileNamed("s3")), button == 2 ? Cards{"Herz 5"} : Cards{}) << button;
        EXPECT_EQ(pileCards(pileNamed("abwurf")), button == 1 ? Cards{"Herz 5"} : Cards{}) << button;
    }
    // Without an empty row the right button does nothing.
    loadShipped("assehoch.xml", 1);
    putCards("s1", {"Kreuz 9", "Herz 5"});
    putCards("s2", {"Herz 9"});
    putCards("s3", {"Pik 3"});
    putCards("s4", {"Pik 2"});
    EXPECT_EQ(press("s1", 2), 0);
}

// A click on the empty stock of Dreizehn takes the waste back face down, its
// first card on top again (or shuffled, by the third rule set), and counts a
// pass; after the last one the board says so. The rule set without a limit
// leaves it to the stock's own redeal.
TEST_F(ShippedRules, DreizehnTakesTheWasteBack) {
    loadShipped("dreizehn.xml", 2);
    putCards("talon", {});
    putCards("abwurf", {"Herz 2", "Pik 7"});
    EXPECT_EQ(press("talon"), 0);
    EXPECT_EQ(pileNamed("talon").redeals, -1);
    for (int32_t ruleSet : {1, 3}) {
        loadShipped("dreizehn.xml", ruleSet);
        putCards("talon", {});
        putCards("abwurf", {"Herz 2", "Pik 7", "Karo K", "Kreuz 4"});
        ASSERT_EQ(pileNamed("talon").redeals, 2);
        EXPECT_EQ(press("talon"), -1) << ruleSet;
        Cards taken = pileCards(pileNamed("talon"));
        EXPECT_TRUE(pileNamed("abwurf").count == 0) << ruleSet;
        if (ruleSet == 1) {
            EXPECT_EQ(taken, (Cards{"Kreuz 4 v", "Karo K v", "Pik 7 v", "Herz 2 v"}));
        }
        std::sort(taken.begin(), taken.end());
        EXPECT_EQ(taken, (Cards{"Herz 2 v", "Karo K v", "Kreuz 4 v", "Pik 7 v"})) << ruleSet;
        EXPECT_EQ(pileNamed("talon").redeals, 1) << ruleSet;
        EXPECT_EQ(getPileAttribute(pileIndex("talon"), "anzeige", "letzter"), "inaktiv") << ruleSet;

        putCards("abwurf", {"Herz 3"});
        putCards("talon", {});
        EXPECT_EQ(press("talon"), -1) << ruleSet;
        EXPECT_EQ(pileCards(pileNamed("talon")), (Cards{"Herz 3 v"})) << ruleSet;
        EXPECT_EQ(pileNamed("talon").redeals, 0) << ruleSet;
        EXPECT_EQ(getPileAttribute(pileIndex("talon"), "anzeige", "letzter"), "aktiv") << ruleSet;
    }
}

// With a free base, the first card dragged onto an empty foundation of the
// castle fixes the value every foundation starts with, and only then may the
// right button and the A key send cards there. Card and base are one step:
// Backspace takes both back.
TEST_F(ShippedRules, BelagerteBurgTakesTheBaseFromTheFirstFoundationCard) {
    loadShipped("belagerte_burg.xml", 2);
    for (const char* row : {"l1", "l2", "l3", "l4", "r1", "r2", "r3", "r4"}) putCards(row, {});
    putCards("l1", {"Kreuz 2", "Herz 7"});
    putCards("r1", {"Pik 7", "Pik 8"});
    EXPECT_EQ(getPileAttribute(pileIndex("g1"), "startwert", ""), "frei");
    EXPECT_FALSE(fitsAutoRule(topOf("l1"), pileIndex("g3")));

    CardPosition from = topOf("l1");
    CardPosition onto{pileIndex("g3"), 0, {}};
    ASSERT_EQ(tryMove(from, onto, -1, 1, -1, 0, 0), -1);
    EXPECT_EQ(pileCards(pileNamed("g3")), Cards{"Herz 7"});
    for (const char* foundation : {"g1", "g2", "g3", "g4"}) {
        EXPECT_EQ(getPileAttribute(pileIndex(foundation), "startwert", ""), "7") << foundation;
        EXPECT_EQ(getPileAttribute(pileIndex(foundation), "auto", ""), "") << foundation;
        EXPECT_TRUE(engine.piles[pileIndex(foundation)].flags & flagAutoTarget) << foundation;
    }
    // The base is set once: an eight cannot begin a second foundation, a seven can.
    CardPosition eight = topOf("r1");
    CardPosition empty{pileIndex("g1"), 0, {}};
    EXPECT_EQ(tryMove(eight, empty, 0, 1, -1, 0, 0), 0);
    undoMove();
    EXPECT_EQ(pileCards(pileNamed("l1")), (Cards{"Kreuz 2", "Herz 7"}));
    EXPECT_EQ(pileNamed("g3").count, 0);
    EXPECT_EQ(getPileAttribute(pileIndex("g1"), "startwert", ""), "frei");
    EXPECT_EQ(tryMove(eight, empty, -1, 1, -1, 0, 0), -1);
    EXPECT_EQ(getPileAttribute(pileIndex("g2"), "startwert", ""), "8");
}

// Canfield's rows refill from the reserve; once the reserve is used up, the
// waste fills an emptied row instead.
TEST_F(ShippedRules, CanfieldRowsRefillFromTheWasteOnceTheReserveIsGone) {
    loadShipped("canfield.xml", 1);
    putCards("reserve", {"Karo 9"});
    putCards("abwurf", {"Kreuz 2", "Karo K"});
    putCards("t1", {"Pik 5"});
    putCards("t2", {"Karo 4"});
    putCards("t3", {"Herz 6"});
    putCards("t4", {"Kreuz B"});

    CardPosition five = topOf("t1");
    CardPosition onSix = topOf("t3");
    ASSERT_EQ(tryMove(five, onSix, -1, 1, -1, 0, 0), -1);
    EXPECT_EQ(pileCards(pileNamed("t1")), Cards{"Karo 9"});
    EXPECT_EQ(pileNamed("reserve").count, 0);
    EXPECT_EQ(getPileAttribute(pileIndex("t2"), "fuellen", ""), "reserve");
    CardPosition laid = topOf("t3");
    runRules(24, laid, five, -1);
    for (const char* row : {"t1", "t2", "t3", "t4"})
        EXPECT_EQ(getPileAttribute(pileIndex(row), "fuellen", ""), "abwurf") << row;

    CardPosition four = topOf("t2");
    CardPosition onFive = topOf("t3");
    ASSERT_EQ(tryMove(four, onFive, -1, 1, -1, 0, 0), -1);
    EXPECT_EQ(pileCards(pileNamed("t2")), Cards{"Karo K"});
    EXPECT_EQ(pileCards(pileNamed("abwurf")), Cards{"Kreuz 2"});
}

// Two free pyramid cards that make 13 go off together; an ace makes 13 with a
// queen only, so two kings (also 26 as the engine counts) are no pair: each
// goes off alone.
TEST_F(ShippedRules, PyramidePairsMakeThirteen) {
    struct Case {
        const char* dragged;
        const char* onto;
        int32_t result;
        size_t gone;
    };
    const Case cases[] = {
        {"Herz 6", "Pik 7", -1, 2}, {"Herz A", "Pik D", -1, 2}, {"Pik D", "Herz A", -1, 2},
        {"Herz K", "Pik K", 0, 0},  {"Herz 6", "Pik 6", 0, 0},
    };
    for (const Case& c : cases) {
        loadShipped("pyramide.xml", 1);
        putCards("p60", {c.dragged});
        putCards("p61", {c.onto});
        putCards("ablage", {});
        CardPosition from = topOf("p60");
        CardPosition onto{pileIndex("p61"), 1, {}};
        EXPECT_EQ(tryMove(from, onto, -1, 1, -1, 0, 0), c.result) << c.dragged << " on " << c.onto;
        EXPECT_EQ(pileNamed("ablage").count, static_cast<int32_t>(c.gone)) << c.dragged << " on " << c.onto;
    }
}

// The rule sets of Monte Carlo differ in which neighbours of equal value pair:
// any two, two of one colour, or a red and a black one.
TEST_F(ShippedRules, MonteCarloPairsByTheColourOfItsRuleSet) {
    struct Case {
        int32_t ruleSet;
        const char* dragged;
        const char* onto;
        bool paired;
    };
    const Case cases[] = {
        {1, "Herz 6", "Karo 6", true},  {1, "Herz 6", "Pik 6", true},   {1, "Herz 6", "Pik 7", false},
        {2, "Herz 6", "Karo 6", true},  {2, "Kreuz 6", "Pik 6", true},  {2, "Herz 6", "Pik 6", false},
        {2, "Herz 6", "Karo 7", false}, {3, "Herz 6", "Pik 6", true},   {3, "Kreuz 6", "Karo 6", true},
        {3, "Herz 6", "Karo 6", false}, {3, "Kreuz 6", "Pik 6", false}, {3, "Herz 6", "Pik 7", false},
    };
    for (const Case& c : cases) {
        loadShipped("monte_carlo.xml", c.ruleSet);
        putCards("m11", {c.dragged});
        putCards("m12", {c.onto});
        putCards("ablage", {});
        CardPosition from = topOf("m11");
        CardPosition onto{pileIndex("m12"), 1, {}};
        std::string what = std::to_string(c.ruleSet) + ": " + c.dragged + " on " + c.onto;
        EXPECT_EQ(tryMove(from, onto, -1, 1, -1, 0, 0), c.paired ? -1 : 0) << what;
        EXPECT_EQ(pileNamed("ablage").count, c.paired ? 2 : 0) << what;
        EXPECT_EQ(pileNamed("m11").count + pileNamed("m12").count, c.paired ? 0 : 2) << what;
    }
}

// After every move Golf looks for a way on: the stock, or a front card one off
// the discard's top. Without one, the rule that ends the game as lost holds
// (a test walk: it would end the program).
TEST_F(ShippedRules, GolfIsLostWhenNoCardFitsAndTheStockIsEmpty) {
    struct Case {
        Cards stock, discard, row;
        int32_t walk; // -2: a record without statements stopped the walk; -1: the loss
    };
    const Case cases[] = {
        {{"Pik 9"}, {"Herz 5"}, {"Kreuz B"}, -2}, // the stock still gives
        {{}, {"Herz 5"}, {"Kreuz 6"}, -2},        // one higher
        {{}, {"Herz K"}, {"Kreuz A"}, -2},        // the ace lies next to the king
        {{}, {"Herz 2"}, {"Kreuz A"}, -2},        // and next to the two
        {{}, {"Herz 5"}, {"Kreuz 5"}, -1},        // nothing fits
        {{}, {"Herz 5"}, {}, 0},                  // all rows cleared: won, nothing to check
    };
    for (const Case& c : cases) {
        loadShipped("golf.xml");
        for (const char* row : {"r1", "r2", "r3", "r4", "r5", "r6", "r7"}) putCards(row, {});
        putCards("talon", c.stock);
        putCards("abwurf", c.discard);
        putCards("r4", c.row);
        CardPosition target = topOf("abwurf");
        CardPosition source{pileIndex("r4"), 0, {}};
        EXPECT_EQ(runRules(24, target, source, 0), c.walk)
            << c.discard[0] << (c.row.empty() ? "" : " " + c.row[0]);
    }
}

// A whole suit laid on a foundation of the spider shows its king, and the move
// is undone in one step.
TEST_F(ShippedRules, SpinneTurnsAWholeSuitOnItsFoundation) {
    loadShipped("spinne.xml", 1);
    Cards suit;
    for (const char* value : {"K", "D", "B", "10", "9", "8", "7", "6", "5", "4", "3", "2", "A"})
        suit.push_back(std::string("Pik ") + value);
    Cards row = suit;
    row.insert(row.begin(), "Herz 4");
    putCards("r1", row);
    putCards("g1", {});
    CardPosition from{pileIndex("r1"), 1, {}};
    CardPosition onto{pileIndex("g1"), 0, {}};
    EXPECT_EQ(tryMove(from, onto, -1, 1, -1, 0, 0), -1);
    Cards shown(suit.rbegin(), suit.rend());
    EXPECT_EQ(pileCards(pileNamed("g1")), shown);
    EXPECT_EQ(pileNamed("r1").count, 1);
    undoMove();
    EXPECT_EQ(pileNamed("g1").count, 0);
    EXPECT_EQ(pileNamed("r1").count, 14);
}

// Vier Jahreszeiten with rows to be filled at once: a row emptied by a move is
// stopped, nothing but a card into it is allowed until it is filled, by the
// waste's top card or by a click on the stock, which fills the empty rows before
// it deals to the waste; another row may not fill it. The other rule set leaves
// an empty row to the player.
TEST_F(ShippedRules, VierJahreszeitenFillsAnEmptiedRowAtOnce) {
    for (int32_t ruleSet : {1, 2}) {
        const bool atOnce = ruleSet == 2;
        for (bool byStock : {false, true}) {
            loadShipped("vier_jahreszeiten.xml", ruleSet);
            // Cards clear of the base value, on which no row may end.
            int32_t base = pileNamed("g1").startValue;
            bool low = base < 3 || base > 5;
            const std::string lower = low ? "3" : "8", middle = low ? "4" : "9", upper = low ? "5" : "10";
            putCards("r1", {"Herz " + middle});
            putCards("r2", {"Pik " + upper});
            putCards("abwurf", {"Karo " + lower});
            putCards("talon", {"v Kreuz " + lower, "v Herz " + lower});
            CardPosition from = topOf("r1");
            CardPosition onto = topOf("r2");
            ASSERT_EQ(tryMove(from, onto, -1, 1, -1, 0, 0), -1) << ruleSet;
            EXPECT_EQ(engine.stopFlags, atOnce ? static_cast<int32_t>(flagStopped) : 0) << ruleSet;
            EXPECT_EQ(getPileAttribute(pileIndex("r1"), "gestoppt", ""), atOnce ? "ja" : "nein") << ruleSet;

            // The waste's card fits the row it came onto, but while r1 waits only r1 takes a card.
            CardPosition waste = topOf("abwurf");
            CardPosition elsewhere = topOf("r2");
            EXPECT_EQ(tryMove(waste, elsewhere, 0, 1, -1, 0, 0), atOnce ? 0 : -1) << ruleSet;
            CardPosition rowCard = topOf("r3");
            CardPosition gap{pileIndex("r1"), 0, {}};
            EXPECT_EQ(tryMove(rowCard, gap, 0, 1, -1, 0, 0), atOnce ? 0 : -1) << ruleSet;
            if (byStock) {
                CardPosition stock = topOf("talon");
                CardPosition chosenByRules;
                clickMove(stock, chosenByRules, -1);
                EXPECT_EQ(pileCards(pileNamed("r1")), atOnce ? Cards{"Herz " + lower} : Cards{}) << ruleSet;
                EXPECT_EQ(pileCards(pileNamed("abwurf")).back(), (atOnce ? "Kreuz " : "Herz ") + lower)
                    << ruleSet;
            } else {
                EXPECT_EQ(tryMove(waste, gap, -1, 1, -1, 0, 0), -1) << ruleSet;
                EXPECT_EQ(pileCards(pileNamed("r1")), Cards{"Karo " + lower}) << ruleSet;
            }
            EXPECT_EQ(engine.stopFlags, 0) << ruleSet << " " << byStock;
        }
    }
    // Once stock and waste are gone, nothing is owed to an empty row any more,
    // and the rows may fill it.
    for (bool wasteLeft : {false, true}) {
        loadShipped("vier_jahreszeiten.xml", 2);
        int32_t base = pileNamed("g1").startValue;
        bool low = base < 3 || base > 5;
        putCards("r1", {low ? "Herz 4" : "Herz 9"});
        putCards("r2", {low ? "Pik 5" : "Pik 10"});
        putCards("talon", {});
        putCards("abwurf", wasteLeft ? Cards{"Karo 2"} : Cards{});
        CardPosition from = topOf("r1");
        CardPosition onto = topOf("r2");
        ASSERT_EQ(tryMove(from, onto, -1, 1, -1, 0, 0), -1);
        ASSERT_EQ(engine.stopFlags, static_cast<int32_t>(flagStopped));
        CardPosition laid = topOf("r2");
        EXPECT_EQ(runRules(24, laid, from, -1), wasteLeft ? 0 : -1) << wasteLeft;
        EXPECT_EQ(engine.stopFlags, wasteLeft ? static_cast<int32_t>(flagStopped) : 0) << wasteLeft;
        EXPECT_EQ(getPileAttribute(pileIndex("r1"), "gestoppt", ""), wasteLeft ? "ja" : "nein") << wasteLeft;
        CardPosition rowCard = topOf("r3");
        CardPosition gap{pileIndex("r1"), 0, {}};
        EXPECT_EQ(tryMove(rowCard, gap, 0, 1, -1, 0, 0), wasteLeft ? 0 : -1) << wasteLeft;
    }
}

// At the end of a lost clock, after its message, the hidden piles show their
// top cards until a key is pressed.
TEST_F(ShippedRules, UhrShowsWhatWasLeftAtTheEnd) {
    loadShipped("uhr.xml", 1);
    for (int h = 1; h <= 12; ++h) putCards("u" + std::to_string(h), {});
    putCards("u7", {"v Herz 2", "v Pik 7"});
    putCards("mitte", {});
    putCards("hand", {});
    putCards("koenige", {"Herz K", "Pik K", "Karo K", "Kreuz K"});
    ASSERT_TRUE(plat::memory::loadScript("500 key ENTER\n1000 key x\n"));
    CardPosition target{1, 0, {}};
    CardPosition none;
    EXPECT_EQ(runRules(256, target, none, -1), -1);
    EXPECT_EQ(pileCards(pileNamed("u7")), (Cards{"Herz 2 v", "Pik 7"}));
    EXPECT_EQ(getPileAttribute(pileIndex("u7"), "sicht", ""), "offen");
    EXPECT_GE(plat::memory::virtualMs(), 1000.0); // the message, then the table stayed until the key came
}

// The closing message of a won game looks at the table it ends on: the four aces
// of Asse hoch, the counted runs of Dreizehn. (A test walk: the message is not shown.)
TEST_F(ShippedRules, WinMessagesHoldOnTheWinningTable) {
    loadShipped("assehoch.xml", 1);
    putCards("s1", {"Herz A"});
    putCards("s2", {"Pik A"});
    putCards("s3", {"Karo A"});
    putCards("s4", {"Kreuz A"});
    CardPosition first{1, 0, {}};
    CardPosition none;
    EXPECT_EQ(runRules(128, first, none, 0), -1);

    loadShipped("dreizehn.xml", 1);
    const char* suits[] = {"Herz", "Pik", "Karo", "Kreuz"};
    const char* values[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "B", "D", "K"};
    Cards counted;
    for (int round = 0; round < 4; ++round)
        for (int v = 0; v < 13; ++v) counted.push_back(std::string(suits[(round + v) % 4]) + " " + values[v]);
    putCards("ablage", counted);
    EXPECT_EQ(runRules(128, first, none, 0), -1);
    std::swap(counted[3], counted[4]);
    putCards("ablage", counted);
    EXPECT_EQ(runRules(128, first, none, 0), 0);
}

// The game start rules run at every start, also when a saved game is resumed:
// here each start adds one to a counter that is the score.
TEST(GameStartRules, RunAgainAfterResuming) {
    HeadlessProgram program("game_start_rules");
    std::filesystem::create_directories(program.folder / "benutzer" / "anna");
    program.useDescription("zaehler",
                           "<spiel name='Zaehler' fenster='37x34'><karten>52</karten>"
                           "<feld typ='stock' id='talon' x='1' y='1'><punkte bedingung='var'>1</punkte>"
                           "</feld><beginn><aenderung tag='var' feld='talon'>+1</aenderung></beginn>"
                           "</spiel>");
    // Esc opens the game menu; its third row saves, its first gives up.
    const std::string save = "0 move 200 200\n400 key ESC\n500 move 320 330\n600 down 1\n650 up 1\n";
    const std::string giveUp = "0 move 200 200\n400 key ESC\n500 move 320 300\n600 down 1\n650 up 1\n";
    int code = -1;
    EXPECT_EQ(program.run("zaehler -n anna -z 1", save, code), " 196609\r\n");
    EXPECT_TRUE(std::filesystem::exists(program.folder / "benutzer" / "anna" / "zaehler.sav"));
    EXPECT_EQ(program.run("zaehler -n anna -z 1", giveUp, code), " 131074\r\n");
    EXPECT_EQ(program.run("zaehler -n anna -z 1", giveUp, code), " 131073\r\n"); // a new game
}

} // namespace
