// A shipped patience dealt by the loader onto a memory screen, as a player
// sees it, and the hands that play it: clicks and drops through the engine's
// own move operations.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "loader_test_support.h"
#include "memory_backend.h"
#include "moves.h"
#include "screen.h"
#include "screen_button.h"
#include "table.h"
#include "text_convert.h"
#include "text_number.h"

namespace shippedtable {

class ShippedPlayTest : public ::testing::Test {
  protected:
    void TearDown() override { plat::closeScreen(); }

    void load(const std::string& file, int32_t ruleSet, double seed = 4711) {
        plat::memory::reset();
        resetLoaderEngine(seed);
        libraryPalette = enginePalette;
        engine.soundMode = 0;
        engine.ruleSetNumber = ruleSet;
        XmlElement root = readRootElement(std::string(FIXTURE_DIR) + "/../../data/spiele/" + file);
        ASSERT_EQ(root.tagName, "spiel");
        std::string window = getXmlAttribute(root, "fenster");
        engine.tableColumns = num(window);
        engine.tableRows = num(window.substr(window.find('x') + 1));
        std::string content = root.content;
        convertUmlauts(content, 0);
        loadDescription(content, "");
        int32_t u = engine.unit;
        ASSERT_TRUE(plat::openScreen((engine.tableColumns + 4) * u, (engine.tableRows + 8) * u,
                                     (engine.tableRows + 8) * u / 8));
        refreshTable();
    }
    int32_t pileNamed(const std::string& id) {
        for (int32_t i = 1; i <= engine.pileCount; ++i)
            if (engine.piles[i].id == " " + id + " ") return i;
        ADD_FAILURE() << "no pile " << id;
        return 0;
    }
    Pile& pile(const std::string& id) { return engine.piles[pileNamed(id)]; }
    CardPosition top(const std::string& id) {
        Pile& p = pile(id);
        return {pileNamed(id), p.count - 1, p.count > 0 ? p.cards[p.count - 1] : Card{}};
    }
    void click(const std::string& id) {
        CardPosition position = top(id);
        if (position.position < 0) position.position = 0;
        CardPosition none;
        clickMove(position, none, -1);
    }
    // The move a drop on the pile's top makes.
    int32_t drop(CardPosition source, const std::string& id) {
        CardPosition target{pileNamed(id), pile(id).count, Card{}};
        return makeMove(source, target);
    }
};

} // namespace shippedtable
