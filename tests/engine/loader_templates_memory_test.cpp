// Derived templates share the stored lege and sortiere elements of their parent,
// so that a short description naming one big template many times stays small.
#include <gtest/gtest.h>

#include "loader_test_support.h"

namespace {

class TemplateNodesShared : public ::testing::Test {
  protected:
    void SetUp() override {
        resetLoaderEngine();
        engine.tableColumns = 60;
        engine.tableRows = 40;
    }
};

// Copied, 5000 kinds of 1000 elements would take more than a gigabyte.
TEST_F(TemplateNodesShared, ManyDerivedKindsOfAFullTemplateLoad) {
    std::string text = "<karten>52</karten><feld typ=\"stock\" id=\"src\"/><vorlage id=\"A\">";
    for (int i = 0; i < maxTemplateNodes; ++i) text += "<lege anz=\"1\" quelle=\"src\">frei</lege>";
    text += "</vorlage>";
    for (int i = 0; i < 5000; ++i) text += "<vorlage typ=\"A\" id=\"B" + std::to_string(i) + "\"/>\n";
    text += "<feld typ=\"B4999\" id=\"f\"/>";
    loadDescription(text, "");

    ASSERT_EQ(engine.templateCount, 7 + 1 + 5000);
    const PileTemplate& full = engine.pileTemplates[8];
    const PileTemplate& last = engine.pileTemplates[engine.templateCount];
    EXPECT_EQ(last.pile.id, "B4999");
    EXPECT_EQ(last.nodeCount, maxTemplateNodes);
    ASSERT_EQ(last.nodes.size(), static_cast<size_t>(maxTemplateNodes));
    EXPECT_EQ(last.nodes.shared, full.nodes.shared);
    EXPECT_EQ(last.nodes[999].tagName, "lege");

    ASSERT_EQ(engine.pileCount, 2);
    EXPECT_EQ(engine.piles[1].count, 0);
    EXPECT_EQ(engine.piles[2].id, " f ");
    EXPECT_EQ(engine.piles[2].count, 52); // the first 52 of the replayed elements each took a card
}

// A derived kind that stores one more element gets its own; its parent keeps its two.
TEST_F(TemplateNodesShared, StoringOneMoreCopiesTheSharedElements) {
    loadDescription("<vorlage id=\"P\"><lege anz=\"1\">frei</lege><sortiere>x</sortiere></vorlage>"
                    "<vorlage typ=\"P\" id=\"Q\"><lege anz=\"2\">frei</lege></vorlage>"
                    "<vorlage typ=\"P\" id=\"R\"/>",
                    "");
    const PileTemplate& parent = engine.pileTemplates[8];
    const PileTemplate& grown = engine.pileTemplates[9];
    const PileTemplate& plain = engine.pileTemplates[10];
    ASSERT_EQ(parent.nodes.size(), 2u);
    ASSERT_EQ(grown.nodes.size(), 3u);
    EXPECT_EQ(grown.nodeCount, 3);
    EXPECT_EQ(grown.nodes[0].attributes, " anz=\"1\"");
    EXPECT_EQ(grown.nodes[2].attributes, " anz=\"2\"");
    EXPECT_NE(grown.nodes.shared, parent.nodes.shared);
    EXPECT_EQ(plain.nodes.shared, parent.nodes.shared);
    EXPECT_EQ(parent.nodes[1].tagName, "sortiere");
}

} // namespace
