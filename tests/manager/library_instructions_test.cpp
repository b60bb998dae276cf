// What the details view reads from every shipped description: instructions of
// its own (the top-level anleitung; the rule sets' texts are the board's), and
// for every rule set the points that win, which scale the chart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog.h"
#include "details.h"
#include "engine/library_support.h"

namespace {

class LibraryInstructions : public ::testing::TestWithParam<ShippedRuleSet> {};

TEST_P(LibraryInstructions, TheDetailsViewHasInstructionsAndAScale) {
    const ShippedRuleSet& game = GetParam();
    XmlElement root = parseXmlElement(shippedText(game.name), nullptr);
    ASSERT_EQ(root.tagName, "spiel") << game.name;
    CatalogEntry entry = readCatalogEntry(root);
    EXPECT_FALSE(entry.instructions.empty()) << game.name << " has no instructions of its own";
    entry.statistics->currentRuleSet = game.ruleSet;
    PreviewLayout layout;
    std::vector<PreviewPile> templates;
    readPreviewLayout(entry, layout, root.content, templates);
    EXPECT_GT(entry.pointsMax, 0) << game.name << " rule set " << game.ruleSet;
}

INSTANTIATE_TEST_SUITE_P(Shipped, LibraryInstructions, ::testing::ValuesIn(shippedRuleSets()),
                         shippedCaseName);

} // namespace
