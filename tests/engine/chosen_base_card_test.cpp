// A base card chosen by a click: the clicked card, wherever it lies in its
// row, is the one card the castle's top foundation begins with; the other
// three foundations wait until it lies there and then take its value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_loop.h"
#include "moves.h"
#include "pile_attributes.h"
#include "rule_test_support.h"
#include "table.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;

class ChosenBaseCard : public ShippedPlay {
  protected:
    void SetUp() override {
        ShippedPlay::SetUp();
        loadShipped("belagerte_burg.xml", 6);
        for (const char* row : {"l1", "l2", "l3", "l4", "r1", "r2", "r3", "r4"}) putCards(row, {});
        putCards("l3", {"Pik 5", "Herz 7", "Kreuz 9"});
        putCards("l1", {"Karo 7"});
        putCards("r1", {"Pik 7"});
        putCards("r2", {"Herz 8"});
        putCards("r3", {"Karo 8"});
    }
    // Whether the foundation would take the row's top card, without moving it.
    bool takes(const std::string& onto, const std::string& from) {
        CardPosition source = topOf(from);
        source.card = pileNamed(from).cards[static_cast<size_t>(source.position)];
        CardPosition target{pileIndex(onto), 0, {}};
        return tryMove(source, target, 0, 1, -1, 0, 0) != 0;
    }
    std::string start(const char* foundation) {
        return getPileAttribute(pileIndex(foundation), "folgestart", "");
    }
};

TEST_F(ChosenBaseCard, NoFoundationTakesACardBeforeTheChoice) {
    for (const char* foundation : {"g1", "g2", "g3", "g4"})
        for (const char* row : {"l1", "r1", "r2"})
            EXPECT_FALSE(takes(foundation, row)) << row << " on " << foundation;
}

// The heart seven under the club nine is clicked: the top foundation now waits
// for that very card, the others for a seven once it lies there. The base card
// itself can go nowhere else, so no foundation waits in vain.
TEST_F(ChosenBaseCard, TheTopFoundationTakesTheClickedCardAndTheOthersWaitForIt) {
    ASSERT_EQ(pressOn("l3", 1), -1);
    EXPECT_EQ(pileCards(pileNamed("l3")), (Cards{"Pik 5", "Herz 7", "Kreuz 9"})) << "the click moves no card";
    EXPECT_EQ(start("g1"), "Herz 7");
    for (const char* foundation : {"g2", "g3", "g4"}) EXPECT_EQ(start(foundation), "7") << foundation;

    EXPECT_FALSE(takes("g1", "l1")) << "a seven of another suit is not the base card";
    EXPECT_FALSE(takes("g1", "r2")) << "nor is an eight of its suit";
    ASSERT_EQ(drag("l3", "l2"), -1);
    for (const char* foundation : {"g2", "g3", "g4"})
        for (const char* row : {"l3", "l1", "r1"})
            EXPECT_FALSE(takes(foundation, row))
                << row << " on " << foundation << " before the base card lies";

    ASSERT_EQ(drag("l3", "g1"), -1);
    EXPECT_EQ(pileCards(pileNamed("g1")), Cards{"Herz 7"});
    EXPECT_FALSE(takes("g2", "r3")) << "an eight does not begin a foundation";
    EXPECT_EQ(drag("r1", "g3"), -1);
    EXPECT_EQ(drag("l1", "g2"), -1);
    EXPECT_FALSE(takes("g2", "r2")) << "each foundation builds in its own suit";
    EXPECT_EQ(drag("r2", "g1"), -1);
    EXPECT_EQ(drag("r3", "g2"), -1);
    EXPECT_EQ(pileCards(pileNamed("g2")), (Cards{"Karo 7", "Karo 8"}));
}

// Backspace takes the base card back off its foundation, and the others close
// again while the choice stays.
TEST_F(ChosenBaseCard, BackspaceTakesTheBaseCardBackAndTheOthersCloseAgain) {
    ASSERT_EQ(pressOn("l1", 0), -1);
    ASSERT_EQ(drag("l1", "g1"), -1);
    ASSERT_TRUE(takes("g2", "r1"));

    undoMove();
    EXPECT_EQ(pileCards(pileNamed("l1")), Cards{"Karo 7"});
    EXPECT_EQ(start("g1"), "Karo 7");
    EXPECT_FALSE(takes("g2", "r1")) << "the others close again while the top one is empty";
    EXPECT_FALSE(takes("g1", "r1"));
    EXPECT_TRUE(takes("g1", "l1"));
}

// Backspace right after the click takes the choice back: another card can be
// chosen, and its suit is the one the top foundation waits for.
TEST_F(ChosenBaseCard, BackspaceTakesTheChoiceBack) {
    ASSERT_EQ(pressOn("l1", 0), -1);
    undoMove();
    EXPECT_EQ(start("g1"), "");
    EXPECT_FALSE(takes("g1", "l1"));
    ASSERT_EQ(pressOn("r1", 0), -1);
    EXPECT_EQ(start("g1"), "Pik 7");
    EXPECT_TRUE(takes("g1", "r1"));
    EXPECT_FALSE(takes("g1", "l1"));
}

TEST_F(ChosenBaseCard, TheBaseIsChosenOnce) {
    ASSERT_EQ(pressOn("l3", 1), -1);
    EXPECT_EQ(pressOn("r2", 0), 0) << "a second click chooses nothing";
    EXPECT_EQ(start("g1"), "Herz 7");
    EXPECT_EQ(start("g4"), "7");
}

// The other rule sets know no base card: the lock of the variant is not theirs.
TEST_F(ChosenBaseCard, OnlyTheVariantLocksTheOtherFoundations) {
    loadShipped("belagerte_burg.xml", 4);
    putCards("l1", {"Karo 7"});
    ASSERT_EQ(pressOn("l1", 0), -1);
    EXPECT_TRUE(takes("g2", "l1"));
}

} // namespace
