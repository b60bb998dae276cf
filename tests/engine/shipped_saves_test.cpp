// Shipped patiences, as dealt, saved and resumed: the resumed game holds
// the same table and writes the same bytes again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play_support.h"
#include "save_game.h"

namespace {

// Games of many families, each with a rule set its other tests play.
struct Deal {
    const char* name;
    int32_t ruleSet;
    int32_t seed;
};
// Each entry names a shipped patience with the rule set and seed its table is started with; the
// loop below runs them all in one test, and SCOPED_TRACE names the failing one.
const Deal deals[] = {
    {"baeckerdutzend", 0, 1},  {"belagerte_burg", 2, 7},    {"blumengarten", 1, 5}, {"canfield", 2, 1},
    {"doppel_klondike", 0, 6}, {"drei_gipfel", 0, 1},       {"faecher", 0, 2},      {"limited", 0, 4},
    {"monte_carlo", 3, 1},     {"napoleons_quadrat", 0, 7}, {"pyramide", 3, 3},     {"schoene_lucie", 1, 11},
    {"klondike_joker", 3, 7},  {"vier_jahreszeiten", 2, 3}, {"luecken", 0, 4},      {"yukon", 2, 6}};

// Compares counts first, then each card below count in order by suit, value, state and flags, so
// cards past count never matter.
bool sameCards(const Pile& a, const Pile& b) {
    if (a.count != b.count) return false;
    for (int i = 0; i < a.count; ++i) {
        const Card& x = a.cards[i];
        const Card& y = b.cards[i];
        if (x.suit != y.suit || x.value != y.value || x.state != y.state || x.cardFlags != y.cardFlags)
            return false;
    }
    return true;
}

class ShippedSaveTest : public InStageFolder {};

TEST_F(ShippedSaveTest, DealsResumeAndSaveTheSameBytes) {
    for (const Deal& deal : deals) {
        std::string name = deal.name;
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(startShippedTable(name, deal.ruleSet, deal.seed));
        std::string bytes = saveGameBytes();
        // Copies pileCount + 1 entries so that indices 1 .. pileCount line up with engine.piles
        // after the read; entry 0 is copied but never compared.
        std::vector<Pile> piles(engine.piles.begin(), engine.piles.begin() + engine.pileCount + 1);
        std::string title = engine.patienceTitle;
        int32_t points = engine.points;

        // With the engine reset, only the read bytes can rebuild the table, title and points
        // checked below.
        resetEngineState();
        ASSERT_EQ(readSaveGameBytes(bytes), -1);
        EXPECT_EQ(saveGameBytes(), bytes);
        ASSERT_EQ(engine.pileCount + 1, static_cast<int32_t>(piles.size()));
        for (int32_t p = 1; p <= engine.pileCount; ++p)
            EXPECT_TRUE(sameCards(engine.piles[p], piles[p])) << "pile " << p;
        EXPECT_EQ(engine.patienceTitle, title);
        EXPECT_EQ(engine.points, points);
        // Each deal's save must also fit within largestSaveGameBytes.
        EXPECT_LE(bytes.size(), largestSaveGameBytes());
    }
}

} // namespace
