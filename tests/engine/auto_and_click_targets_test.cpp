// Pile rules of the library that decide where cards go by themselves: an auto
// target that takes only the other colour, and click rules that deal cards
// face down; checked on the shipped games that use them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_input.h"
#include "rule_test_support.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;

class AutoTargets : public ShippedPlay {};

// Rot und Schwarz: the foundations take cards by themselves only in the other
// colour, whatever the suit; a card of the foundation's own colour stays where
// it lies.
TEST_F(AutoTargets, RotUndSchwarzFoundationsTakeOnlyTheOtherColourByThemselves) {
    loadShipped("rot_und_schwarz.xml");
    for (int f = 1; f <= 8; ++f) putCards("g" + std::to_string(f), {});
    for (int r = 1; r <= 8; ++r) putCards("r" + std::to_string(r), {});
    putCards("talon", {});
    putCards("g1", {"Herz A"});
    putCards("abwurf", {"Karo 2"});
    putCards("r1", {"Pik 2"});
    putCards("r2", {"Karo 3"});
    putCards("r3", {"Herz 4"});

    autoPlay();
    EXPECT_EQ(pileCards(pileNamed("g1")), (Cards{"Herz A", "Pik 2", "Karo 3"}));
    EXPECT_EQ(pileCards(pileNamed("abwurf")), Cards{"Karo 2"}) << "red on the red ace";
    EXPECT_EQ(pileCards(pileNamed("r3")), Cards{"Herz 4"}) << "red on the red three";

    putCards("r4", {"Kreuz 4"});
    autoPlay();
    EXPECT_EQ(pileCards(pileNamed("g1")), (Cards{"Herz A", "Pik 2", "Karo 3", "Kreuz 4"}));
    EXPECT_EQ(pileNamed("r4").count, 0);
}

bool faceDownAt(const std::string& id, int slot) {
    return pileNamed(id).cards[static_cast<size_t>(slot)].state == faceDown;
}

// Die schöne Lucie: the click on the empty place gathers the fans, shuffles
// them and deals them out again in threes. By the variant that click only
// gathers and shuffles, and the next one deals, the two lower cards of each fan
// face down; a short last fan, whose top card was dealt face down too, shows it
// once the deal is over, and a card under the front one turns up when the front
// one leaves.
TEST_F(AutoTargets, SchoeneLucieVariantDealsTheLowerCardsFaceDown) {
    for (int32_t ruleSet : {1, 2}) {
        loadShipped("schoene_lucie.xml", ruleSet);
        bool variant = ruleSet == 2;
        for (int f = 1; f <= 18; ++f) putCards("f" + std::to_string(f), {});
        for (int f = 1; f <= 4; ++f)
            putCards("f" + std::to_string(f),
                     {"Pik " + std::to_string(f + 1), "Herz " + std::to_string(f + 1),
                      "Karo " + std::to_string(f + 1), "Kreuz " + std::to_string(f + 1),
                      "Pik " + std::to_string(f + 5)});
        if (variant) {
            EXPECT_EQ(press("mischen"), -1);
            EXPECT_EQ(pileNamed("mischen").count, 20) << "gathered";
            EXPECT_EQ(pileNamed("mischen").variable, 1) << "one shuffle left";
            EXPECT_EQ(pileNamed("f1").count, 0);
            EXPECT_NE(pileCards(pileNamed("mischen")).back(), "Pik 9") << "shuffled (by this seed)";
            EXPECT_EQ(press("mischen"), 0) << "a full place deals by its click rules";
        }
        click("mischen");

        for (int f = 1; f <= 6; ++f) {
            std::string fan = "f" + std::to_string(f);
            ASSERT_EQ(pileNamed(fan).count, 3) << fan;
            EXPECT_EQ(faceDownAt(fan, 0), variant) << fan << ", " << ruleSet;
            EXPECT_EQ(faceDownAt(fan, 1), variant) << fan << ", " << ruleSet;
            EXPECT_FALSE(faceDownAt(fan, 2)) << fan << ", " << ruleSet;
        }
        ASSERT_EQ(pileNamed("f7").count, 2) << "twenty cards make six fans and two";
        EXPECT_EQ(faceDownAt("f7", 0), variant) << ruleSet;
        EXPECT_FALSE(faceDownAt("f7", 1)) << "the short fan's front card shows, " << ruleSet;
        EXPECT_EQ(pileNamed("f8").count, 0);

        // The front card of the first fan goes up; the one below shows.
        pileNamed("f1").cards[2] = parseCardSpec("Herz A");
        putCards("g1", {});
        EXPECT_EQ(drag("f1", "g1"), -1) << ruleSet;
        EXPECT_FALSE(faceDownAt("f1", 1)) << ruleSet;
        EXPECT_EQ(faceDownAt("f1", 0), variant) << ruleSet;
    }
}

} // namespace
