// Every shipped description loads, deals its whole deck and stays within the
// table and the model's limits, for each of its rule sets.
#include <gtest/gtest.h>

#include <map>

#include "loader_test_support.h"
#include "text_convert.h"
#include "text_number.h"

namespace {

struct ShippedCase {
    const char* file;
    int32_t ruleSet;
    int32_t deckSize;
    std::map<std::string, int> counts; // pile id -> cards after the deal
    int32_t pointsMax;
};

std::string shippedPath(const std::string& file) {
    return std::string(FIXTURE_DIR) + "/../../data/spiele/" + file;
}

void loadShipped(const ShippedCase& c, double seed) {
    resetLoaderEngine(seed);
    engine.ruleSetNumber = c.ruleSet;
    XmlElement root = readRootElement(shippedPath(c.file));
    ASSERT_EQ(root.tagName, "spiel");
    std::string window = getXmlAttribute(root, "fenster");
    engine.tableColumns = num(window);
    engine.tableRows = num(window.substr(window.find('x') + 1));
    ASSERT_GE(engine.tableColumns, 32);
    ASSERT_LE(engine.tableColumns, 120);
    ASSERT_GE(engine.tableRows, 20);
    ASSERT_LE(engine.tableRows, 60);
    std::string content = root.content;
    convertUmlauts(content, 0);
    loadDescription(content, "");
}

std::string trimmed(const std::string& id) {
    return id.size() >= 2 ? id.substr(1, id.size() - 2) : id;
}

class Shipped : public ::testing::TestWithParam<ShippedCase> {};

TEST_P(Shipped, DealsTheWholeDeck) {
    const ShippedCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(loadShipped(c, 4711));
    EXPECT_FALSE(engine.instructionsText.empty());
    EXPECT_EQ(engine.pointsMax, c.pointsMax);
    EXPECT_EQ(engine.deckPoolCount, 0);
    EXPECT_NE(engine.stockPile, 0);

    int total = 0;
    std::map<std::string, int> counts;
    std::map<int32_t, int> deck;
    for (int32_t i = 1; i <= engine.pileCount; ++i) {
        const Pile& pile = engine.piles[i];
        EXPECT_LE(pile.count, maxPileCards);
        EXPECT_LE(pile.dealtLength, maxDealtPositions);
        total += pile.count;
        counts[trimmed(pile.id)] = pile.count;
        for (int k = 0; k < pile.count; ++k) ++deck[encodeCardCode(pile.cards[k])];
        // Every pile on the table lies inside the window with its whole card.
        if (pile.gridX >= 0 && pile.gridY >= 0) {
            EXPECT_LE(pile.gridX + 4, engine.tableColumns + 4) << pile.id;
            EXPECT_LE(pile.gridY + 6, engine.tableRows + 6) << pile.id;
        }
        EXPECT_TRUE(pile.letter >= 33 && pile.letter <= 127) << pile.id;
    }
    EXPECT_EQ(total, c.deckSize);
    for (const auto& [id, expected] : c.counts) EXPECT_EQ(counts[id], expected) << id;
    // Whole decks or whole suits only: every card there is as often as every other.
    for (const auto& [code, n] : deck) EXPECT_EQ(n, deck.begin()->second) << code;
    EXPECT_EQ(0, c.deckSize % static_cast<int>(deck.size()));
    for (int32_t i = 1; i <= engine.templateCount; ++i)
        EXPECT_LE(engine.pileTemplates[i].nodeCount, maxTemplateNodes);
}

TEST_P(Shipped, TheSeedFixesTheDeal) {
    auto deal = [&](double seed) {
        loadShipped(GetParam(), seed);
        std::vector<std::vector<std::string>> piles;
        for (int32_t i = 1; i <= engine.pileCount; ++i) piles.push_back(pileCards(engine.piles[i]));
        return piles;
    };
    auto first = deal(1000);
    EXPECT_EQ(deal(1000), first);
    EXPECT_NE(deal(1001), first);
}

std::map<std::string, int> counts(std::initializer_list<std::pair<const std::string, int>> list) {
    return list;
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, Shipped,
    ::testing::Values(
        ShippedCase{"klondike.xml", 1, 52,
                    counts({{"talon", 24}, {"abwurf", 0}, {"g1", 0}, {"r1", 1}, {"r4", 4}, {"r7", 7}}), 52},
        ShippedCase{"klondike.xml", 2, 52, counts({{"talon", 24}, {"r7", 7}}), 52},
        ShippedCase{"freecell.xml", 1, 52,
                    counts({{"talon", 0}, {"z1", 0}, {"g4", 0}, {"r1", 7}, {"r4", 7}, {"r5", 6}, {"r8", 6}}),
                    52},
        ShippedCase{"freecell.xml", 2, 52, counts({{"r1", 7}, {"r8", 6}}), 52},
        ShippedCase{"golf.xml", 0, 52, counts({{"talon", 16}, {"abwurf", 1}, {"r1", 5}, {"r7", 5}}), 35},
        ShippedCase{"spinne.xml", 1, 104,
                    counts({{"talon", 50}, {"g1", 0}, {"r1", 6}, {"r4", 6}, {"r5", 5}, {"r10", 5}}), 104},
        ShippedCase{"spinne.xml", 2, 104, counts({{"talon", 50}, {"r1", 6}, {"r10", 5}}), 104},
        ShippedCase{"spinne.xml", 3, 104, counts({{"talon", 50}, {"r1", 6}, {"r10", 5}}), 104},
        // These deal by their game start rules.
        ShippedCase{"uhr.xml", 0, 52, counts({{"talon", 52}, {"u1", 0}, {"mitte", 0}, {"hand", 0}}), 0},
        ShippedCase{"dreizehn.xml", 0, 52, counts({{"talon", 52}, {"abwurf", 0}, {"ablage", 0}}), 52},
        ShippedCase{"assehoch.xml", 0, 52, counts({{"talon", 52}, {"s1", 0}, {"abwurf", 0}}), 48}));

class ShippedDetails : public ::testing::Test {};

TEST_F(ShippedDetails, KlondikeDealsFaceDownUnderOneOpenCard) {
    ASSERT_NO_FATAL_FAILURE(loadShipped({"klondike.xml", 2, 52, {}, 52}, 3));
    EXPECT_EQ(engine.chosenRuleId, "3");
    for (int32_t i = 1; i <= engine.pileCount; ++i) {
        const Pile& pile = engine.piles[i];
        if (pile.id.rfind(" r", 0) != 0) continue;
        for (int k = 0; k < pile.count; ++k) {
            EXPECT_EQ(pile.cards[k].state, k + 1 < pile.count ? faceDown : 0) << pile.id << k;
            EXPECT_EQ(testDealtBit(pile, k), k + 1 < pile.count ? 1 : 0);
        }
    }
    // Drawing three: three click rules onto the waste, which shows three cards.
    EXPECT_EQ(listItems(engine.piles[engine.stockPile].targetList).size(), 3u);
    EXPECT_EQ(engine.piles[2].visible, 3);
}

TEST_F(ShippedDetails, SpiderSuitsFollowTheRuleSet) {
    for (int ruleSet : {1, 2, 3}) {
        ASSERT_NO_FATAL_FAILURE(loadShipped({"spinne.xml", ruleSet, 104, {}, 104}, 8));
        std::map<int, int> suits;
        int secondBacks = 0;
        for (int32_t i = 1; i <= engine.pileCount; ++i)
            for (int k = 0; k < engine.piles[i].count; ++k) {
                ++suits[engine.piles[i].cards[k].suit];
                secondBacks += engine.piles[i].cards[k].cardFlags & secondBackFlag;
            }
        EXPECT_EQ(static_cast<int>(suits.size()), ruleSet == 3 ? 4 : ruleSet) << ruleSet;
        EXPECT_EQ(secondBacks, 52) << ruleSet;
    }
    ASSERT_EQ(engine.actionRuleCount, 1);
    EXPECT_EQ(listItems(engine.actionRules[1].conditions).size(), 2u);
}

} // namespace
