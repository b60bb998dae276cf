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
#include "rule_test_support.h"
#include "table.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;

// The stock of a shipped description as the engine deals it for a seed and
// the rule set that -r chooses, bottom to top.
std::vector<Card> dealtStock(const std::string& file, double seed, int32_t ruleSet = 1) {
    loadShippedRuleSet({file.substr(0, file.rfind(".xml")), ruleSet}, seed);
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
    EXPECT_EQ(runRules(eventGameLost, target, none, -1), -1);
    EXPECT_EQ(pileCards(pileNamed("u7")), (Cards{"Herz 2 v", "Pik 7"}));
    EXPECT_EQ(getPileAttribute(pileIndex("u7"), "sicht", ""), "offen");
    EXPECT_GE(plat::memory::virtualMs(), 1000.0); // the message, then the table stayed until the key came
}

// Uhr's variant: the fourth king, coming while cards still lie in the hours,
// waits in the hand until an hour that holds cards is clicked; then it changes
// places with that hour's top card, once a game.
TEST_F(ShippedRules, UhrVariantFourthKingChangesPlacesOnce) {
    auto deal = [this](int32_t ruleSet) {
        loadShipped("uhr.xml", ruleSet);
        putCards("talon", {});
        putCards("hand", {"Herz K"});
        putCards("koenige", {"Pik K", "Karo K", "Kreuz K"});
        putCards("mitte", {});
        putCards("u5", {"v Pik 2", "v Karo 9"});
    };
    CardPosition nothing;
    deal(3);
    EXPECT_EQ(press("hand"), -2); // the king waits
    EXPECT_EQ(pileCards(pileNamed("hand")), (Cards{"Herz K"}));
    EXPECT_EQ(press("u7"), 0); // an empty hour
    EXPECT_EQ(press("u5"), -1);
    EXPECT_EQ(pileCards(pileNamed("hand")), (Cards{"Karo 9"}));
    EXPECT_EQ(pileCards(pileNamed("u5")), (Cards{"Pik 2 v", "Herz K"}));

    // Once is all: the king back in the hand goes to the middle and ends the game.
    putCards("hand", {"Herz K"});
    putCards("u5", {"v Pik 2"});
    EXPECT_EQ(press("u5"), 0);
    CardPosition hand = topOf("hand");
    EXPECT_EQ(runRules(eventLeftButton, hand, nothing, 0), -1);

    // With every hour empty the king need not wait.
    deal(3);
    putCards("u5", {});
    hand = topOf("hand");
    EXPECT_EQ(runRules(eventLeftButton, hand, nothing, 0), -1);

    // The other rule sets know no exchange.
    for (int32_t ruleSet : {1, 2}) {
        deal(ruleSet);
        EXPECT_EQ(press("u5"), 0) << ruleSet;
        EXPECT_EQ(pileCards(pileNamed("hand")), (Cards{"Herz K"})) << ruleSet;
    }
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
    EXPECT_EQ(runRules(eventGameWon, first, none, 0), -1);

    loadShipped("dreizehn.xml", 1);
    const char* suits[] = {"Herz", "Pik", "Karo", "Kreuz"};
    const char* values[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "B", "D", "K"};
    Cards counted;
    for (int round = 0; round < 4; ++round)
        for (int v = 0; v < 13; ++v) counted.push_back(std::string(suits[(round + v) % 4]) + " " + values[v]);
    putCards("ablage", counted);
    EXPECT_EQ(runRules(eventGameWon, first, none, 0), -1);
    std::swap(counted[3], counted[4]);
    putCards("ablage", counted);
    EXPECT_EQ(runRules(eventGameWon, first, none, 0), 0);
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
