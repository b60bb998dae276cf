// Every shipped description loads, deals its whole deck and stays within the
// table and the model's limits, for each of its rule sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <unistd.h>

#include "board_menu.h"
#include "direction.h"
#include "image.h"
#include "memory_backend.h"
#include "screen.h"
#include "screen_button.h"

#include "loader_test_support.h"
#include "shipped_board_support.h"
#include "text_convert.h"
#include "text_number.h"

namespace {

// file includes the ".xml" suffix. deckSize is the total number of cards over all piles, jokers
// included. counts maps pile ids without their blanks to card counts. pointsMax is the expected
// value after loading.
struct ShippedCase {
    const char* file;
    int32_t ruleSet;
    int32_t deckSize;
    std::map<std::string, int> counts; // pile id -> cards after the deal
    int32_t pointsMax;
};

// The last four characters, ".xml", are cut before the name is passed on. The table must come out
// between 32 and 120 columns wide and between 20 and 60 rows high. These ASSERTs return only from
// this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test.
void loadShipped(const ShippedCase& c, double seed) {
    std::string file = c.file;
    ASSERT_NO_FATAL_FAILURE(loadShippedRuleSet({file.substr(0, file.size() - 4), c.ruleSet}, seed));
    ASSERT_GE(engine.tableColumns, 32);
    ASSERT_LE(engine.tableColumns, 120);
    ASSERT_GE(engine.tableRows, 20);
    ASSERT_LE(engine.tableRows, 60);
}

// Drops the first and last character, the padding blanks, so " r7 " becomes "r7". Ids shorter than
// two characters are returned unchanged.
std::string trimmed(const std::string& id) {
    return id.size() >= 2 ? id.substr(1, id.size() - 2) : id;
}

class Shipped : public ::testing::TestWithParam<ShippedCase> {};

TEST_P(Shipped, DealsTheWholeDeck) {
    const ShippedCase& c = GetParam();
    // The fixed seed 4711 makes the deal, and so the pile counts, repeatable.
    ASSERT_NO_FATAL_FAILURE(loadShipped(c, 4711));
    EXPECT_FALSE(engine.instructionsText.empty());
    EXPECT_EQ(engine.pointsMax, c.pointsMax);
    // After the deal, the deck pool must hold no cards, and some pile must be marked as the stock.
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
        for (int k = 0; k < pile.count; ++k)
            if ((pile.cards[k].cardFlags & jokerFlag) == 0) ++deck[encodeCardCode(pile.cards[k])];
        // Every pile on the table lies inside the window with its whole card.
        if (pile.gridX >= 0 && pile.gridY >= 0) {
            // A card is 4 columns wide and 6 rows high, and the window is that much larger than
            // the table. The card's far edge must not pass the window's edge. Piles with a
            // negative grid position are skipped.
            EXPECT_LE(pile.gridX + 4, engine.tableColumns + 4) << pile.id;
            EXPECT_LE(pile.gridY + 6, engine.tableRows + 6) << pile.id;
        }
        // Each pile needs a letter code between 33 and 127.
        EXPECT_TRUE(pile.letter >= 33 && pile.letter <= 127) << pile.id;
    }
    // The total includes jokers: klondike_joker deals 54 cards.
    EXPECT_EQ(total, c.deckSize);
    for (const auto& [id, expected] : c.counts) EXPECT_EQ(counts[id], expected) << id;
    // Whole decks, whole suits or whole ranks only: every card there is as often
    // as every other, and each suit holds all its ranks or each rank all suits.
    for (const auto& [code, n] : deck) EXPECT_EQ(n, deck.begin()->second) << code;
    std::map<int32_t, int> ranksOfSuit;
    std::map<int32_t, int> suitsOfRank;
    for (const auto& entry : deck) {
        Card card = decodeCardCode(entry.first);
        ++ranksOfSuit[card.suit];
        ++suitsOfRank[card.value];
    }
    // A suit is whole with 13 ranks and a rank is whole with 4 suits. The one-suit Spider deck
    // passes as whole suits (13 codes, 8 copies each). The 32-card skat deck passes as whole ranks
    // (8 ranks times 4 suits).
    bool wholeSuits =
        std::all_of(ranksOfSuit.begin(), ranksOfSuit.end(), [](auto& e) { return e.second == 13; });
    bool wholeRanks =
        std::all_of(suitsOfRank.begin(), suitsOfRank.end(), [](auto& e) { return e.second == 4; });
    EXPECT_TRUE(wholeSuits || wholeRanks) << deck.size();
    // Each pile template must stay within the node limit.
    for (int32_t i = 1; i <= engine.templateCount; ++i)
        EXPECT_LE(engine.pileTemplates[i].nodeCount, maxTemplateNodes);
}

// The columns a pile's cards can cover: its card, and for a pile fanned to
// the side every further card it can hold, as many as it shows (as many as it
// holds after the deal when it takes any number).
std::pair<int32_t, int32_t> columnsCovered(const Pile& pile) {
    // A crosswise card takes 6 columns, an upright one 4.
    int32_t width = (pile.flags & flagCrosswise) ? 6 : 4;
    // A capacity of 0 or unlimited falls back to the cards actually dealt.
    int32_t cards = pile.capacity > 0 && pile.capacity != unlimited ? pile.capacity : pile.count;
    // Clamped to between 1 and the number of cards shown, so a pile showing none still covers its
    // own card.
    cards = std::max(1, std::min<int32_t>(cards, pile.visible));
    // Once the card count reaches tightFrom, cards step one column apart, otherwise two. For
    // example, 7 cards fanned right at step 2 spread 12 columns, covering gridX to gridX+16.
    int32_t step = pile.tightFrom > 0 && cards >= pile.tightFrom ? 1 : 2;
    int32_t spread = (cards - 1) * step;
    int32_t left = pile.gridX, right = pile.gridX + width;
    // When both direction bits are set, only the left spread is applied.
    if (pile.direction & directionLeft)
        left -= spread;
    else if (pile.direction & directionRight)
        right += spread;
    return {left, right};
}

// The table sits in the middle of its window: as many free columns on the left
// as on the right, a column's difference allowed for an odd count.
TEST_P(Shipped, TheTableLeavesEqualMarginsLeftAndRight) {
    ASSERT_NO_FATAL_FAILURE(loadShipped(GetParam(), 4711));
    // left starts at the window width and right at 0, so the first pile counted sets both. Piles
    // off the table or showing no card are ignored.
    int32_t left = engine.tableColumns + 4, right = 0;
    for (int32_t i = 1; i <= engine.pileCount; ++i) {
        const Pile& pile = engine.piles[i];
        if (pile.gridX < 0 || pile.gridY < 0 || pile.visible < 1) continue;
        auto [from, to] = columnsCovered(pile);
        left = std::min(left, from);
        right = std::max(right, to);
    }
    // The window is tableColumns+4 wide. For example, if a 40-column window has piles covering
    // columns 3 to 36, both margins are 3 and the test passes.
    int32_t leftMargin = left, rightMargin = engine.tableColumns + 4 - right;
    EXPECT_LE(std::abs(leftMargin - rightMargin), 1)
        << GetParam().file << ": " << leftMargin << " free columns on the left, " << rightMargin
        << " on the right";
}

TEST_P(Shipped, TheSeedFixesTheDeal) {
    // Reloads the description with the given seed and records each pile's cards. The same seed
    // twice must give the same deal, and the next seed a different one.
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

// On the smallest card set the instructions board must end inside the window:
// the board is drawn on a page twice the window's height, and nothing may be
// written below the window's bottom edge.
TEST_P(Shipped, InstructionsFitTheBoardOfTheSmallestCards) {
    const ShippedCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(loadShipped(c, 4711));
    DrawnBoard board = drawnBoard(10);
    int32_t height = board.windowHeight;
    // The background colour is sampled at pixel 1,1. lowest is the last row containing any other
    // colour.
    int lowest = lowestRowNotIn(board.page, plat::imagePixel(board.page, 1, 1));
    // A lowest drawn row in the upper half of the window is treated as no instructions drawn at
    // all. For example, with a window height of 480, a lowest row of 485 is reported as 6 pixels
    // past the window.
    EXPECT_GT(lowest, height / 2) << "no instructions drawn";
    EXPECT_LT(lowest, height) << c.file << ": the instructions run " << lowest - height + 1
                              << " pixels past the window";
}

// Turns a braced list into the map type ShippedCase expects; pair<const string, int> is the map's
// value type.
std::map<std::string, int> counts(std::initializer_list<std::pair<const std::string, int>> list) {
    return list;
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, Shipped,
    ::testing::Values(
        ShippedCase{"klondike.xml", 1, 52,
                    counts({{"talon", 24}, {"abwurf", 0}, {"g1", 0}, {"r1", 1}, {"r4", 4}, {"r7", 7}}), 52},
        ShippedCase{"klondike.xml", 2, 52, counts({{"talon", 24}, {"r7", 7}}), 52},
        ShippedCase{"klondike.xml", 3, 52, counts({{"talon", 24}, {"r7", 7}}), 52},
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
        ShippedCase{"uhr.xml", 1, 52, counts({{"talon", 52}, {"u1", 0}, {"mitte", 0}, {"hand", 0}}), 52},
        ShippedCase{"uhr.xml", 3, 52, counts({{"talon", 52}, {"u1", 0}, {"mitte", 0}, {"hand", 0}}), 52},
        ShippedCase{"dreizehn.xml", 1, 52, counts({{"talon", 52}, {"abwurf", 0}, {"ablage", 0}}), 52},
        ShippedCase{
            "bienenkorb.xml", 1, 52,
            counts({{"talon", 36}, {"bienenkorb", 10}, {"abwurf", 0}, {"ablage", 0}, {"b1", 1}, {"b6", 1}}),
            52},
        ShippedCase{"bienenkorb.xml", 2, 52,
                    counts({{"talon", 36}, {"bienenkorb", 10}, {"b1", 1}, {"b6", 1}}), 52},
        ShippedCase{"assehoch.xml", 1, 52, counts({{"talon", 52}, {"s1", 0}, {"abwurf", 0}}), 48},
        ShippedCase{"assehoch.xml", 2, 104, counts({{"talon", 104}, {"s1", 0}, {"abwurf", 0}}), 96},
        ShippedCase{"baeckerdutzend.xml", 0, 52, counts({{"talon", 0}, {"g1", 0}, {"r1", 4}, {"r13", 4}}),
                    52},
        ShippedCase{"bakers_game.xml", 1, 52, counts({{"z1", 0}, {"g1", 0}, {"r1", 7}, {"r5", 6}, {"r8", 6}}),
                    52},
        ShippedCase{"belagerte_burg.xml", 1, 52, counts({{"g1", 1}, {"g4", 1}, {"l1", 6}, {"r4", 6}}), 48},
        ShippedCase{"belagerte_burg.xml", 2, 52,
                    counts({{"g1", 0}, {"g4", 0}, {"l1", 7}, {"l3", 6}, {"r2", 7}, {"r4", 6}}), 52},
        ShippedCase{"belagerte_burg.xml", 3, 52, counts({{"g1", 1}, {"g4", 1}, {"l1", 6}, {"r4", 6}}), 48},
        ShippedCase{"belagerte_burg.xml", 4, 52,
                    counts({{"g1", 0}, {"g4", 0}, {"l1", 7}, {"l3", 6}, {"r2", 7}, {"r4", 6}}), 52},
        ShippedCase{"belagerte_burg.xml", 5, 52, counts({{"g1", 1}, {"g4", 1}, {"l1", 6}, {"r4", 6}}), 48},
        ShippedCase{"belagerte_burg.xml", 6, 52,
                    counts({{"g1", 0}, {"g4", 0}, {"l1", 7}, {"l3", 6}, {"r2", 7}, {"r4", 6}}), 52},
        ShippedCase{"schachbrett.xml", 1, 52,
                    counts({{"talon", 0}, {"g1", 0}, {"g4", 0}, {"l1", 6}, {"l2", 5}, {"r1", 6}, {"r5", 5}}),
                    52},
        ShippedCase{"schachbrett.xml", 2, 52, counts({{"talon", 0}, {"g1", 0}, {"l1", 6}, {"r5", 5}}), 52},
        ShippedCase{"blumengarten.xml", 1, 52, counts({{"strauss", 16}, {"b1", 6}, {"b6", 6}, {"g1", 0}}),
                    52},
        ShippedCase{"blumengarten.xml", 2, 52, counts({{"strauss", 16}, {"b1", 6}, {"b6", 6}, {"g1", 0}}),
                    52},
        ShippedCase{
            "canfield.xml", 1, 52,
            counts(
                {{"talon", 34}, {"abwurf", 0}, {"g1", 1}, {"g2", 0}, {"reserve", 13}, {"t1", 1}, {"t4", 1}}),
            52},
        ShippedCase{"doppel_klondike.xml", 0, 104, counts({{"talon", 59}, {"r1", 1}, {"r5", 5}, {"r9", 9}}),
                    104},
        ShippedCase{
            "drei_gipfel.xml", 0, 52,
            counts({{"talon", 23}, {"abwurf", 1}, {"p1_0", 1}, {"p2_5", 1}, {"p3_8", 1}, {"p4_9", 1}}), 28},
        ShippedCase{"eight_off.xml", 0, 52, counts({{"z1", 1}, {"z4", 1}, {"z5", 0}, {"r1", 6}, {"r8", 6}}),
                    52},
        ShippedCase{"faecher.xml", 0, 52,
                    counts({{"talon", 0}, {"g1", 0}, {"f1", 3}, {"f17", 3}, {"f18", 1}}), 52},
        ShippedCase{"festung.xml", 0, 52, counts({{"l1", 6}, {"l2", 5}, {"r1", 6}, {"r5", 5}, {"g1", 0}}),
                    52},
        ShippedCase{"freecell_stufen.xml", 0, 52, counts({{"z1", 0}, {"z4", 0}, {"r1", 7}, {"r8", 6}}), 52},
        ShippedCase{"gute_messe.xml", 0, 52, counts({{"g1", 1}, {"g2", 1}, {"g3", 0}, {"r1", 5}, {"r10", 5}}),
                    50},
        ShippedCase{"kaiser.xml", 1, 104, counts({{"talon", 64}, {"r1", 4}, {"r10", 4}}), 104},
        ShippedCase{"kaiser.xml", 2, 104, counts({{"talon", 64}, {"r1", 4}, {"r10", 4}}), 104},
        ShippedCase{"klondike_joker.xml", 1, 54, counts({{"talon", 26}, {"r1", 1}, {"r7", 7}}), 52},
        ShippedCase{"klondike_joker.xml", 3, 54, counts({{"talon", 26}, {"r1", 1}, {"r7", 7}}), 52},
        ShippedCase{"limited.xml", 0, 104, counts({{"talon", 68}, {"r1", 3}, {"r12", 3}}), 104},
        ShippedCase{"lucas.xml", 0, 104, counts({{"talon", 57}, {"g1", 1}, {"g8", 1}, {"r1", 3}, {"r13", 3}}),
                    96},
        ShippedCase{"maria.xml", 0, 104, counts({{"talon", 68}, {"r1", 4}, {"r9", 4}}), 104},
        ShippedCase{"luecken.xml", 0, 52,
                    counts({{"talon", 0}, {"a1", 1}, {"l1_2", 0}, {"l1_3", 1}, {"l4_2", 0}, {"l4_14", 1}}),
                    48},
        ShippedCase{"monte_carlo.xml", 1, 52, counts({{"talon", 52}, {"m11", 0}, {"m55", 0}, {"ablage", 0}}),
                    52},
        ShippedCase{"monte_carlo.xml", 2, 52, counts({{"talon", 52}, {"m11", 0}, {"m55", 0}, {"ablage", 0}}),
                    52},
        ShippedCase{"monte_carlo.xml", 3, 52, counts({{"talon", 52}, {"m11", 0}, {"m55", 0}, {"ablage", 0}}),
                    52},
        ShippedCase{"napoleons_quadrat.xml", 0, 104, counts({{"talon", 56}, {"r1", 4}, {"r12", 4}}), 104},
        ShippedCase{"olymp.xml", 0, 104, counts({{"talon", 79}, {"a1", 1}, {"z8", 1}, {"r1", 1}, {"r9", 1}}),
                    104},
        ShippedCase{"pyramide.xml", 1, 52,
                    counts({{"talon", 24}, {"p00", 1}, {"p66", 1}, {"abwurf", 0}, {"ablage", 0}}), 28},
        ShippedCase{"pyramide.xml", 3, 52,
                    counts({{"talon", 24}, {"p00", 1}, {"p66", 1}, {"abwurf", 0}, {"ablage", 0}}), 28},
        ShippedCase{"rechenpatience.xml", 0, 52,
                    counts({{"talon", 48}, {"karte", 0}, {"g1", 1}, {"g4", 1}, {"w1", 0}}), 52},
        ShippedCase{"russische_patience.xml", 0, 52, counts({{"r1", 1}, {"r2", 6}, {"r7", 11}}), 52},
        ShippedCase{"schoene_lucie.xml", 1, 52,
                    counts({{"talon", 0}, {"mischen", 0}, {"f1", 3}, {"f17", 3}, {"f18", 1}}), 52},
        ShippedCase{"schoene_lucie.xml", 2, 52, counts({{"mischen", 0}, {"f1", 3}, {"f18", 1}}), 52},
        ShippedCase{"schwarzes_loch.xml", 0, 52, counts({{"loch", 1}, {"f1", 3}, {"f17", 3}}), 52},
        ShippedCase{"seahaven.xml", 0, 52, counts({{"z1", 0}, {"z2", 1}, {"z3", 1}, {"r1", 5}, {"r10", 5}}),
                    52},
        ShippedCase{"skat_klondike.xml", 0, 32, counts({{"talon", 17}, {"r1", 1}, {"r5", 5}, {"g1", 0}}), 32},
        ShippedCase{"skorpion.xml", 0, 52, counts({{"talon", 3}, {"r1", 7}, {"r7", 7}}), 52},
        ShippedCase{"spanische_patience.xml", 0, 52, counts({{"r1", 4}, {"r13", 4}}), 52},
        ShippedCase{"spinnchen.xml", 0, 52, counts({{"talon", 24}, {"r1", 1}, {"r7", 7}}), 52},
        ShippedCase{"strassen_und_gassen.xml", 0, 52, counts({{"l1", 7}, {"l4", 7}, {"r1", 6}, {"r4", 6}}),
                    52},
        ShippedCase{"vierzig_raeuber.xml", 0, 104,
                    counts({{"talon", 64}, {"abwurf", 0}, {"r1", 4}, {"r10", 4}}), 104},
        ShippedCase{"indianer.xml", 0, 104, counts({{"talon", 74}, {"abwurf", 0}, {"r1", 3}, {"r10", 3}}),
                    104},
        ShippedCase{"yukon.xml", 1, 52, counts({{"r1", 1}, {"r2", 6}, {"r7", 11}}), 52},
        ShippedCase{"yukon.xml", 2, 52, counts({{"r1", 1}, {"r2", 6}, {"r7", 11}}), 52},
        ShippedCase{"yukon.xml", 3, 52, counts({{"r1", 1}, {"r2", 6}, {"r7", 11}}), 52},
        ShippedCase{"zigeuner.xml", 1, 104, counts({{"talon", 80}, {"r1", 3}, {"r8", 3}}), 104},
        ShippedCase{"zigeuner.xml", 2, 104, counts({{"talon", 80}, {"r1", 3}, {"r8", 3}}), 104},
        ShippedCase{"zigeuner.xml", 3, 104, counts({{"talon", 80}, {"r1", 3}, {"r8", 3}}), 104},
        ShippedCase{"miss_milligan.xml", 1, 104, counts({{"talon", 96}, {"warten", 0}, {"r1", 1}, {"r8", 1}}),
                    104},
        ShippedCase{"miss_milligan.xml", 2, 104,
                    counts({{"talon", 96}, {"abwurf", 0}, {"warten", 0}, {"r1", 1}, {"r8", 1}}), 104},
        ShippedCase{"rot_und_schwarz.xml", 0, 104,
                    counts({{"talon", 64}, {"abwurf", 0}, {"g1", 1}, {"g8", 1}, {"r1", 4}, {"r8", 4}}), 104},
        ShippedCase{"vier_jahreszeiten.xml", 1, 52,
                    counts({{"talon", 46}, {"abwurf", 0}, {"g1", 1}, {"g2", 0}, {"r1", 1}, {"r5", 1}}), 52},
        ShippedCase{"vier_jahreszeiten.xml", 2, 52,
                    counts({{"talon", 46}, {"abwurf", 0}, {"g1", 1}, {"g2", 0}, {"r1", 1}, {"r5", 1}}), 52},
        ShippedCase{"vier_jahreszeiten.xml", 3, 52,
                    counts({{"talon", 46}, {"abwurf", 0}, {"g1", 1}, {"g2", 0}, {"r1", 1}, {"r5", 1}}), 52},
        ShippedCase{"vier_jahreszeiten.xml", 4, 52,
                    counts({{"talon", 46}, {"abwurf", 0}, {"g1", 1}, {"g2", 0}, {"r1", 1}, {"r5", 1}}), 52},
        ShippedCase{"strategie.xml", 1, 52,
                    counts({{"talon", 52}, {"karte", 0}, {"g1", 0}, {"r1", 0}, {"r8", 0}}), 52},
        ShippedCase{"strategie.xml", 2, 52,
                    counts({{"talon", 52}, {"karte", 0}, {"g1", 0}, {"r1", 0}, {"r8", 0}}), 52},
        ShippedCase{"doublets.xml", 0, 48,
                    counts({{"talon", 36}, {"abwurf", 0}, {"ablage", 0}, {"f1", 1}, {"f12", 1}}), 60}),
    [](const ::testing::TestParamInfo<ShippedCase>& info) {
        // Test names are the file name without ".xml" plus the rule set, for example klondike_2,
        // so each file and rule set pair gets its own name.
        std::string file = info.param.file;
        return file.substr(0, file.size() - 4) + "_" + std::to_string(info.param.ruleSet);
    });

class ShippedDetails : public ::testing::Test {};

TEST_F(ShippedDetails, KlondikeDealsFaceDownUnderOneOpenCard) {
    // Rule set 2 with seed 3. The chosen id is "3", so a regel id need not equal its position.
    ASSERT_NO_FATAL_FAILURE(loadShipped({"klondike.xml", 2, 52, {}, 52}, 3));
    EXPECT_EQ(engine.chosenRuleId, "3");
    for (int32_t i = 1; i <= engine.pileCount; ++i) {
        const Pile& pile = engine.piles[i];
        // rfind with position 0 is a prefix test: only ids starting " r" are checked.
        if (pile.id.rfind(" r", 0) != 0) continue;
        for (int k = 0; k < pile.count; ++k) {
            // Every card except the top one lies face down with its dealt bit set. The top card is
            // open with the bit clear.
            EXPECT_EQ(pile.cards[k].state, k + 1 < pile.count ? faceDown : 0) << pile.id << k;
            EXPECT_EQ(testDealtBit(pile, k), k + 1 < pile.count ? 1 : 0);
        }
    }
    // Drawing three: three click rules onto the waste, which shows three cards.
    EXPECT_EQ(listItems(engine.piles[engine.stockPile].targetList).size(), 3u);
    EXPECT_EQ(engine.piles[2].visible, 3);
}

TEST_F(ShippedDetails, SpiderSuitsFollowTheRuleSet) {
    // Each rule set is loaded fresh. Sets 1 and 2 use that many suits, and set 3 uses all 4.
    for (int ruleSet : {1, 2, 3}) {
        ASSERT_NO_FATAL_FAILURE(loadShipped({"spinne.xml", ruleSet, 104, {}, 104}, 8));
        std::map<int, int> suits;
        int secondBacks = 0;
        for (int32_t i = 1; i <= engine.pileCount; ++i)
            for (int k = 0; k < engine.piles[i].count; ++k) {
                ++suits[engine.piles[i].cards[k].suit];
                // This sums the masked flag bits over all 104 cards, and the total must be 52.
                secondBacks += engine.piles[i].cards[k].cardFlags & secondBackFlag;
            }
        EXPECT_EQ(static_cast<int>(suits.size()), ruleSet == 3 ? 4 : ruleSet) << ruleSet;
        EXPECT_EQ(secondBacks, 52) << ruleSet;
    }
    // These checks look at the last load in the loop, rule set 3.
    ASSERT_EQ(engine.actionRuleCount, 2);
    EXPECT_EQ(listItems(engine.actionRules[1].conditions).size(), 2u);
}

// The first foundation holds the random card; every foundation starts with its
// value and ends one below it, and no row card may lie on the value above it.
TEST_F(ShippedDetails, FourSeasonsBuildFromTheRandomBaseCard) {
    for (double seed : {1.0, 2.0, 3.0}) {
        // Three seeds give different random base cards, so the check covers more than one base
        // value.
        ASSERT_NO_FATAL_FAILURE(loadShipped({"vier_jahreszeiten.xml", 1, 52, {}, 52}, seed));
        int32_t base = engine.randomValue;
        // Finds a pile by its blank-padded id. If no pile matches, it returns slot 0.
        auto pile = [](const char* id) -> const Pile& {
            for (int32_t i = 1; i <= engine.pileCount; ++i)
                if (engine.piles[i].id == std::string(" ") + id + " ") return engine.piles[i];
            return engine.piles[0];
        };
        ASSERT_EQ(pile("g1").count, 1);
        EXPECT_EQ(pile("g1").cards[0].suit, engine.randomSuit);
        EXPECT_EQ(pile("g1").cards[0].value, base);
        EXPECT_EQ(pile("g1").startSuit, engine.randomSuit);
        for (const char* id : {"g2", "g3", "g4"}) {
            EXPECT_EQ(pile(id).startSuit, 0) << id;
            EXPECT_EQ(pile(id).startValue, base) << id;
            // Values run from 2 to 14, with the ace as 14. One below base wraps, so 2 ends at 14,
            // and one above 14 wraps to 2.
            EXPECT_EQ(pile(id).endValue, base == 2 ? 14 : base - 1) << id;
        }
        EXPECT_EQ(pile("r3").endValue, base == 14 ? 2 : base + 1);
    }
}

// The aces come out of both decks and lie one on each foundation.
TEST_F(ShippedDetails, LucasLaysOutTheAcesOfBothDecks) {
    // Seed 5 and the expected 96 points are checked like any other Lucas case. The test then walks
    // every pile's cards.
    ASSERT_NO_FATAL_FAILURE(loadShipped({"lucas.xml", 0, 104, {}, 96}, 5));
    int secondBacks = 0;
    for (int32_t i = 1; i <= engine.pileCount; ++i) {
        const Pile& pile = engine.piles[i];
        // Foundations are the piles whose id starts with " g".
        bool foundation = pile.id.rfind(" g", 0) == 0;
        for (int k = 0; k < pile.count; ++k) {
            // A card of value 14 must lie on a foundation, and a foundation must hold only such
            // cards.
            EXPECT_EQ(pile.cards[k].value == 14, foundation) << pile.id << k;
            if (foundation) secondBacks += pile.cards[k].cardFlags & secondBackFlag;
        }
        if (foundation) {
            EXPECT_EQ(pile.count, 1) << pile.id;
        }
    }
    // Over the foundation cards, the masked flag bits must sum to 4.
    EXPECT_EQ(secondBacks, 4);
}

} // namespace
