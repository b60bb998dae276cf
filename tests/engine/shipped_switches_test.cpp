// Switches that a shipped patience gives the player's own hand, played with
// scripted presses and keys through the main loop's rounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main_loop.h"
#include "play_support.h"

namespace {

using Cards = std::vector<std::string>;

class ShippedSwitches : public InStageFolder {
  protected:
    void script(const std::string& text) { ASSERT_TRUE(plat::memory::loadScript(text)); }
    void playUntil(double ms) {
        while (plat::memory::virtualMs() < ms) mainLoopRound();
    }
    void rightClick(const std::string& id) {
        double ms = plat::memory::virtualMs() + 10;
        script(clickScript(ms, pixelOfTop(pileNamed(id)), 2));
        playUntil(ms + 10);
    }
    void key(const std::string& name) {
        double ms = plat::memory::virtualMs() + 10;
        script(std::to_string(static_cast<int>(ms)) + " key " + name + "\n");
        playUntil(ms + 10);
    }
};

// In Eight Off a right click on a foundation switches sending cards there with
// the right button and the key A off, and the next one on again.
TEST_F(ShippedSwitches, EightOffFoundationsStopAndStartTakingSentCards) {
    ASSERT_NO_FATAL_FAILURE(startShippedTable("eight_off", 0, 7));
    setCards("r1", {cardOf("Pik 9"), cardOf("Herz 2"), cardOf("Herz A")});
    for (const char* id : {"g1", "g2", "g3", "g4"}) setCards(id, {});
    refreshTable();
    redrawTable(0);

    rightClick("g3");
    key("A");
    rightClick("r1");
    EXPECT_EQ(cardsOf("r1"), (Cards{"Pik 9", "Herz 2", "Herz A"}));
    for (const char* id : {"g1", "g2", "g3", "g4"}) EXPECT_EQ(cardsOf(id), Cards{}) << id;

    rightClick("g1");
    rightClick("r1");
    EXPECT_EQ(cardsOf("g1"), (Cards{"Herz A"}));
    key("A");
    Cards hearts = cardsOf("g1");
    ASSERT_GE(hearts.size(), 2u);
    EXPECT_EQ(hearts[1], "Herz 2");
    EXPECT_EQ(cardsOf("r1"), (Cards{"Pik 9"}));
}

} // namespace
