// Shared set-up of the loader tests: a fresh engine with its built-in pile kinds
// and a fixed seed, descriptions read the way game start reads them, and the
// stored records turned into plain values that read well in expectations.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine_state.h"
#include "library_support.h"
#include "loader.h"
#include "main_loop.h"
#include "memory_backend.h"
#include "random.h"
#include "screen_button.h"
#include "text_convert.h"
#include "text_number.h"
#include "xml_reader.h"

inline void resetLoaderEngine(double seed = 1) {
    resetEngineState();
    createBuiltInTemplates();
    plat::seedRandom(seed);
}

// The root element of a description file, read in file mode as game start does.
inline XmlElement readRootElement(const std::string& path) {
    XmlFile* file = openXmlFile(path);
    EXPECT_NE(file, nullptr) << path;
    if (file == nullptr) return {};
    XmlElement root = parseXmlElement("", file);
    closeXmlFile(file);
    return root;
}

// A shipped description read as game start reads it, by the rule set given,
// without a window: the table's size is the one its window asks for.
inline void loadShippedRuleSet(const ShippedRuleSet& game, double seed = 4711) {
    plat::memory::reset();
    resetLoaderEngine(seed);
    libraryPalette = enginePalette;
    engine.soundMode = 0;
    engine.ruleSetNumber = game.ruleSet;
    XmlElement root = readRootElement((shippedFolder() / (game.name + ".xml")).string());
    ASSERT_EQ(root.tagName, "spiel") << game.name;
    std::string window = getXmlAttribute(root, "fenster");
    engine.tableColumns = num(window);
    engine.tableRows = num(window.substr(window.find('x') + 1));
    std::string content = root.content;
    convertUmlauts(content, 0);
    loadDescription(content, "");
}

inline void loadFixture(const std::string& name) {
    XmlElement root = readRootElement(std::string(FIXTURE_DIR) + "/loader/" + name);
    ASSERT_EQ(root.tagName, "spiel");
    loadDescription(root.content, "");
}

inline std::vector<RuleItem> listItems(RuleList handle) {
    std::vector<RuleItem> items;
    for (int32_t link = linkHead(handle); link != 0; link = linkNext(link))
        items.push_back(engine.ruleItems[linkItem(link)]);
    return items;
}

inline std::string cardName(const Card& card) {
    if (card.cardFlags & jokerFlag) return "Joker";
    std::string name = card.suit <= 4 ? suitNames[card.suit] : "?";
    name += " ";
    name += card.value >= 0 && card.value <= 14 ? valueNames[card.value] : "?";
    if (card.state == faceDown) name += " v";
    return name;
}

// Bottom to top, a face-down card marked with " v".
inline std::vector<std::string> pileCards(const Pile& pile) {
    std::vector<std::string> names;
    for (int i = 0; i < pile.count; ++i) names.push_back(cardName(pile.cards[i]));
    return names;
}

inline Card makeCard(int suit, int value) {
    Card card;
    card.suit = static_cast<uint8_t>(suit);
    card.value = static_cast<int8_t>(value);
    return card;
}

inline bool operator==(const RuleItem& a, const RuleItem& b) {
    return a.kind == b.kind && a.selector == b.selector && a.value == b.value && a.keyword == b.keyword &&
           a.parameter == b.parameter;
}

inline std::ostream& operator<<(std::ostream& out, const RuleItem& item) {
    return out << "{" << item.kind << ", \"" << item.selector << "\", \"" << item.value << "\", \""
               << item.keyword << "\", \"" << item.parameter << "\"}";
}
