// Vier Jahreszeiten shows under its first foundation the value every
// foundation ends with, and the text follows the end value when the third rule
// set turns the foundations downwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "moves.h"
#include "pile_attributes.h"
#include "play_support.h"
#include "rules.h"

namespace {

int32_t above(int32_t value) {
    return value == 14 ? 2 : value + 1;
}

int32_t below(int32_t value) {
    return value == 2 ? 14 : value - 1;
}

// The pixels of the strip under a pile's card, where a text under the pile
// stands, centred on it.
std::vector<uint32_t> stripUnder(int32_t p) {
    const Pile& pile = engine.piles[p];
    int32_t u = engine.unit;
    std::vector<uint32_t> pixels;
    for (int32_t y = (pile.gridY + 6) * u; y < (pile.gridY + 9) * u; ++y)
        for (int32_t x = (pile.gridX - 9) * u; x < (pile.gridX + 13) * u; ++x)
            pixels.push_back(plat::readPixel(plat::visiblePage(), x, y));
    return pixels;
}

bool holdsText(const std::vector<uint32_t>& pixels) {
    return std::count(pixels.begin(), pixels.end(), 0x000000u) > 20;
}

using ShownEnd = InStageFolder;

// The first foundation's second card, one above or one below its base.
void layTheSecondCard(bool upwards) {
    int32_t g1 = pileNamed("g1");
    const Card base = engine.piles[g1].cards[0];
    Card second = base;
    second.value = static_cast<int8_t>(upwards ? above(base.value) : below(base.value));
    setCards("r1", {second});
    CardPosition source{pileNamed("r1"), 0, second};
    CardPosition target{g1, 1, {}};
    ASSERT_EQ(tryMove(source, target, -1, 1, -1, 0, 0), -1);
    CardPosition laid{g1, 1, engine.piles[g1].cards[1]};
    runRules(24, laid, source, -1);
    redrawTable(0);
}

TEST_F(ShownEnd, VierJahreszeitenShowsWhereTheFoundationsEnd) {
    for (int32_t ruleSet : {1, 3}) {
        ASSERT_NO_FATAL_FAILURE(startShippedTable("vier_jahreszeiten", ruleSet, 1));
        int32_t g1 = pileNamed("g1");
        std::vector<uint32_t> shown = stripUnder(g1);
        EXPECT_TRUE(holdsText(shown)) << ruleSet;
        EXPECT_EQ(getPileAttribute(g1, "folgeende", ""), valueNames[below(engine.randomValue)]);

        // The same end value draws the same text; another one another text.
        engine.piles[g1].endValue = static_cast<int8_t>(above(engine.randomValue));
        redrawTable(0);
        EXPECT_NE(stripUnder(g1), shown) << ruleSet;
        engine.piles[g1].endValue = static_cast<int8_t>(below(engine.randomValue));
        redrawTable(0);
        EXPECT_EQ(stripUnder(g1), shown) << ruleSet;
    }
}

TEST_F(ShownEnd, VierJahreszeitenShowsTheEndOfTheChosenDirection) {
    for (bool upwards : {true, false}) {
        ASSERT_NO_FATAL_FAILURE(startShippedTable("vier_jahreszeiten", 3, 1));
        int32_t g1 = pileNamed("g1");
        std::vector<uint32_t> before = stripUnder(g1);
        ASSERT_NO_FATAL_FAILURE(layTheSecondCard(upwards));
        EXPECT_EQ(engine.piles[g1].endValue, upwards ? below(engine.randomValue) : above(engine.randomValue));
        std::vector<uint32_t> after = stripUnder(g1);
        EXPECT_TRUE(holdsText(after)) << upwards;
        EXPECT_EQ(after == before, upwards) << upwards;
    }
}

} // namespace
