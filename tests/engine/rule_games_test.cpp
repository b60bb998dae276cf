// Shipped patiences whose play lives in their rule records, played to the end
// on the headless twin. Each game's course follows from its deal alone, so the
// test deals the same seed in process, plays the game by its published rules
// here, and expects the engine to end with the outcome and points found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_support.h"
#include "loader_test_support.h"
#include "text_convert.h"
#include "text_number.h"

namespace {

std::string shippedPath(const std::string& file) {
    return std::string(FIXTURE_DIR) + "/../../data/spiele/" + file;
}

// The stock of a shipped description as the engine deals it for a seed, bottom to top.
std::vector<Card> dealtStock(const std::string& file, double seed) {
    resetLoaderEngine(seed);
    XmlElement root = readRootElement(shippedPath(file));
    std::string content = root.content;
    convertUmlauts(content, 0);
    loadDescription(content, "");
    const Pile& stock = engine.piles[engine.stockPile];
    std::vector<Card> cards(stock.cards.begin(), stock.cards.begin() + stock.count);
    resetEngineState();
    return cards;
}

struct Course {
    bool won = false;
    int clicks = 0; // clicks the player makes until the game ends
    int points = 0;
};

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
        ++course.clicks;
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
        ++course.clicks;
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

// Clicks at one point, far enough apart for the animations between them, then
// Enter for the closing message.
std::string clicksAt(int x, int y, int clicks) {
    std::string script = "0 move " + std::to_string(x) + " " + std::to_string(y) + "\n";
    int ms = 3000;
    for (int i = 0; i < clicks; ++i, ms += 1500)
        script += std::to_string(ms) + " down 1\n" + std::to_string(ms + 50) + " up 1\n";
    return script + std::to_string(ms + 2000) + " key ENTER\n";
}

std::string resultLineOf(const Course& course) {
    return " " + std::to_string((course.won ? 1 : 2) * 65536 + course.points) + "\r\n";
}

struct GameCase {
    const char* name;
    Course (*play)(std::vector<Card>);
    int x, y; // where the player clicks: the hand, or the stock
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
        std::string arguments = std::string(game.name) + " -z " + std::to_string(seed);
        EXPECT_EQ(program.run(arguments, clicksAt(game.x, game.y, course.clicks), code), resultLineOf(course))
            << game.name << " seed " << seed << " after " << course.clicks << " clicks";
        EXPECT_EQ(code, 0) << game.name << " seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, RuleGames,
                         ::testing::Values(GameCase{"uhr", playClock, 680, 410},
                                           GameCase{"dreizehn", playCounting, 50, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
