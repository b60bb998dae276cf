// Shipped patiences whose play lives in their rule records, played to the end
// on the headless twin. The test deals the same seed in process, plays the game
// here by its published rules (a fixed course of play where the player has a
// choice), and expects the engine, given the same clicks, to end with the
// outcome and points found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_start.h"
#include "headless_support.h"
#include "moves.h"
#include "rule_test_support.h"
#include "text_convert.h"
#include "text_number.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;

std::string shippedPath(const std::string& file) {
    return std::string(FIXTURE_DIR) + "/../../data/spiele/" + file;
}

// The stock of a shipped description as the engine deals it for a seed, bottom to top.
std::vector<Card> dealtStock(const std::string& file, double seed) {
    resetLoaderEngine(seed);
    engine.ruleSetNumber = 1; // as -r 1 chooses: the first rule set, where there are several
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
constexpr Point countingStock{50, 60};

// Uhr: thirteen piles of four from the top of the stock (A to D at the hours,
// the kings in the middle); the hand takes the middle's top card. Each click lays
// the hand's card at its hour and takes that pile's top card, until the fourth
// king finds the middle empty. Every uncovered card is a point.
Course playClock(std::vector<Card> stock) {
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
    Course course;
    for (;;) {
        course.clicks.push_back(clockHand);
        int hour = hand.value == 14 ? 1 : hand.value;
        if (hours[hour].empty()) break;
        hand = take(hour);
    }
    course.points = 52;
    for (const auto& pile : hours) course.points -= static_cast<int>(pile.size());
    course.won = course.points == 52;
    return course;
}

// Dreizehn: each click turns the stock's top card while counting A, 2, ..., K
// round and round; a card of the counted value goes to the tableau's discard,
// any other to the waste. An empty stock takes the waste back twice; a third
// empty stock loses.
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
    return course;
}

// Asse hoch: the game start lays a card on each of four rows, and so does each
// click on the stock. The player here discards the first row's top card that a
// higher card of its suit on another row beats; else, with a row empty, moves
// the top card of the first row of two or more there; else deals; and at the
// end gives up on a click on the empty stock.
Course playAcesUp(std::vector<Card> stock) {
    const Point stockPoint{30, 40};
    auto row = [](int r) { return Point{(8 + 5 * r) * 10 + 20, 25}; };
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
                rows[o].back().value > card.value)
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
    course.won = course.points == 48;
    if (!course.won) course.clicks.push_back(stockPoint); // Enter then answers "Ja"
    return course;
}

// The clicks, far enough apart for the animations between them, then Enter for
// the closing message.
std::string scriptOf(const Course& course) {
    std::string script;
    int ms = 3000;
    for (const Point& p : course.clicks) {
        script +=
            std::to_string(ms - 100) + " move " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
        script += std::to_string(ms) + " down 1\n" + std::to_string(ms + 50) + " up 1\n";
        ms += 1500;
    }
    return script + std::to_string(ms + 2000) + " key ENTER\n";
}

std::string resultLineOf(const Course& course) {
    return " " + std::to_string((course.won ? 1 : 2) * 65536 + course.points) + "\r\n";
}

struct GameCase {
    const char* name;
    Course (*play)(std::vector<Card>);
};

class RuleGames : public ::testing::TestWithParam<GameCase> {};

TEST_P(RuleGames, PlayedToTheEndByTheirRules) {
    const GameCase& game = GetParam();
    HeadlessProgram program("rule_games");
    // The first seeds that win and that lose, as far as they are found.
    int wonSeed = 0, lostSeed = 0;
    for (int seed = 1; seed <= 400 && (wonSeed == 0 || lostSeed == 0); ++seed) {
        Course course = game.play(dealtStock(std::string(game.name) + ".xml", seed));
        int& slot = course.won ? wonSeed : lostSeed;
        if (slot == 0) slot = seed;
    }
    ASSERT_NE(lostSeed, 0);
    for (int seed : {wonSeed, lostSeed}) {
        if (seed == 0) continue;
        Course course = game.play(dealtStock(std::string(game.name) + ".xml", seed));
        int code = -1;
        std::string arguments = std::string(game.name) + " -r 1 -z " + std::to_string(seed);
        EXPECT_EQ(program.run(arguments, scriptOf(course), code), resultLineOf(course))
            << game.name << " seed " << seed << " after " << course.clicks.size() << " clicks";
        EXPECT_EQ(code, 0) << game.name << " seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, RuleGames,
                         ::testing::Values(GameCase{"uhr", playClock}, GameCase{"dreizehn", playCounting},
                                           GameCase{"assehoch", playAcesUp}),
                         [](const auto& info) { return std::string(info.param.name); });

// Dragging onto the discard of Asse hoch goes through its laying rules alone.
TEST_F(RuleTest, AsseHochDiscardsADraggedCardOnlyWhenItIsBeaten) {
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
        restart();
        XmlElement root = readRootElement(shippedPath("assehoch.xml"));
        convertUmlauts(root.content, 0);
        load(root.content, "");
        putCards("talon", {});
        putCards("s1", c.first);
        putCards("s2", c.second);
        CardPosition from{pileIndex("s1"), c.fromSlot, {}};
        CardPosition onto{pileIndex("abwurf"), 0, {}};
        EXPECT_EQ(tryMove(from, onto, -1, 1, -1, 0, 0), c.result) << c.first.back() << " " << c.second.back();
        EXPECT_EQ(pileCards(pileNamed("abwurf")), c.discard) << c.first.back() << " " << c.second.back();
    }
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
