// A shipped patience dealt by the loader onto a memory screen, as a player
// sees it, and the hands that play it: clicks and drops through the engine's
// own press and drop operations.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "loader_test_support.h"
#include "memory_backend.h"
#include "moves.h"
#include "rule_test_support.h"
#include "screen.h"
#include "table.h"

namespace shippedtable {

class ShippedPlayTest : public ::testing::Test {
  protected:
    void TearDown() override { plat::closeScreen(); }

    // The description file ("klondike.xml") by the rule set given.
    void load(const std::string& file, int32_t ruleSet, double seed = 4711) {
        ASSERT_NO_FATAL_FAILURE(loadShippedRuleSet({file.substr(0, file.rfind(".xml")), ruleSet}, seed));
        int32_t u = engine.unit;
        ASSERT_TRUE(plat::openScreen((engine.tableColumns + 4) * u, (engine.tableRows + 8) * u,
                                     (engine.tableRows + 8) * u / 8));
        refreshTable();
    }
    int32_t pileNamed(const std::string& id) { return ruletest::pileIndex(id); }
    Pile& pile(const std::string& id) { return engine.piles[pileNamed(id)]; }
    CardPosition top(const std::string& id) {
        Pile& p = pile(id);
        return {pileNamed(id), p.count - 1, p.count > 0 ? p.cards[p.count - 1] : Card{}};
    }
    // A click on the pile's top card (or its empty place) and the walk that
    // follows it.
    void click(const std::string& id) {
        CardPosition position = top(id);
        if (position.position < 0) position.position = 0;
        pressPile(eventLeftButton, position);
    }
    // A drop on the pile's top and the walk that follows a laid run; gives
    // the move's result.
    int32_t drop(CardPosition source, const std::string& id) {
        return dropRun(source, {pileNamed(id), pile(id).count, Card{}}).moved;
    }
};

} // namespace shippedtable
