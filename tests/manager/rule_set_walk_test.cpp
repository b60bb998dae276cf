// The elements one rule set of a description sees.
#include "rule_set_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records each element the walk hands to the callback as "tag" or "tag:content", so the order of
// visits can be compared as one list; an element with empty content shows only its tag name.
std::vector<std::string> visited(const std::string& text, const std::string& ruleId) {
    std::vector<std::string> names;
    walkRuleSet(text, ruleId, [&names](XmlElement& element) {
        names.push_back(element.tagName + (element.content.empty() ? "" : ":" + element.content));
    });
    return names;
}

TEST(RuleSetWalkTest, TheChosenRuleSetsElementsStandInItsPlace) {
    const std::string text =
        "<punktemax>104</punktemax>"
        "<regel id=\"leicht\"><feld>a</feld><punktemax>52</punktemax></regel>"
        "<regel id=\"schwer\"><feld>b</feld><regel id=\"leicht\"><feld>c</feld></regel></regel>"
        "<level ab=\"2\"><feld>d</feld></level>"
        "<feld>e</feld>";
    // Only the top-level regel with id leicht is entered, so its feld and punktemax stand in its
    // place; the other regel and the level element are handed over whole, with their inner text as
    // content.
    EXPECT_EQ(visited(text, "leicht"),
              (std::vector<std::string>{"punktemax:104", "feld:a", "punktemax:52",
                                        "regel:<feld>b</feld><regel id=\"leicht\"><feld>c</feld></regel>",
                                        "level:<feld>d</feld>", "feld:e"}));
    // The nested regel with id leicht is not entered, because its id does not match; only the
    // top-level schwer rule set is.
    EXPECT_EQ(visited(text, "schwer"),
              (std::vector<std::string>{"punktemax:104", "regel:<feld>a</feld><punktemax>52</punktemax>",
                                        "feld:b", "regel:<feld>c</feld>", "level:<feld>d</feld>", "feld:e"}));
}

TEST(RuleSetWalkTest, NestingIsFollowedSixteenDeep) {
    auto nested = [](int depth) {
        std::string text = "<punktemax>7</punktemax>";
        // Each pass wraps one more regel with id r around the text, so depth 16 gives sixteen
        // nested rule sets around a single punktemax.
        for (int k = 0; k < depth; ++k) text = "<regel id=\"r\">" + text + "</regel>";
        return text;
    };
    EXPECT_EQ(visited(nested(16), "r"), std::vector<std::string>{"punktemax:7"});
    const std::vector<std::string> tooDeep = visited(nested(17), "r");
    ASSERT_EQ(tooDeep.size(), 1u);
    EXPECT_EQ(tooDeep[0], "regel:<punktemax>7</punktemax>"); // the seventeenth is not entered
    // Empty text yields no elements at all.
    EXPECT_TRUE(visited("", "r").empty());
}

} // namespace
