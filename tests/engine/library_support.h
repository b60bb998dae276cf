// The shipped library as the manager offers it: every description in
// data/spiele with each rule set its regelwerk lists (rule set 1 for a
// description without one), for tests that check all of them.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "xml_reader.h"

struct ShippedRuleSet {
    std::string name; // the file name without ".xml", as the engine is started with it
    int32_t ruleSet;
};

inline void PrintTo(const ShippedRuleSet& game, std::ostream* out) {
    *out << game.name << " rule set " << game.ruleSet;
}

inline std::filesystem::path shippedFolder() {
    return std::filesystem::path(FIXTURE_DIR) / ".." / ".." / "data" / "spiele";
}

inline std::string shippedText(const std::string& name) {
    std::ifstream in(shippedFolder() / (name + ".xml"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The children of the root element `spiel` of a shipped description.
inline std::vector<XmlElement> shippedTopLevel(const std::string& name) {
    std::vector<XmlElement> children;
    XmlElement root = parseXmlElement(shippedText(name), nullptr);
    if (root.tagName != "spiel") return children;
    XmlWalk walk = startXmlWalk(root.content);
    while (!xmlWalkRest(walk).empty()) {
        XmlElement child = nextXmlElement(walk);
        if (child.tagName.empty()) break;
        children.push_back(std::move(child));
    }
    return children;
}

// As many rule sets as the player can choose from (at most nine), at least one.
inline int32_t shippedRuleSetCount(const std::string& name) {
    int32_t count = 0;
    for (XmlElement& child : shippedTopLevel(name)) {
        if (child.tagName != "regelwerk") continue;
        XmlWalk walk = startXmlWalk(child.content);
        while (!xmlWalkRest(walk).empty() && count < 9) {
            XmlElement rule = nextXmlElement(walk);
            if (rule.tagName.empty()) break;
            if (rule.tagName == "regel") ++count;
        }
    }
    return std::max(count, 1);
}

inline std::vector<ShippedRuleSet> shippedRuleSets() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(shippedFolder()))
        if (entry.path().extension() == ".xml") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    std::vector<ShippedRuleSet> cases;
    for (const std::string& name : names)
        for (int32_t r = 1; r <= shippedRuleSetCount(name); ++r) cases.push_back({name, r});
    return cases;
}

inline std::string shippedCaseName(const ::testing::TestParamInfo<ShippedRuleSet>& info) {
    return info.param.name + "_" + std::to_string(info.param.ruleSet);
}
