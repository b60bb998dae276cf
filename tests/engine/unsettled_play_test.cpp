// Tables that never settle: auto-play between two auto piles that hand one card
// back and forth, and start records that repeat or jump to each other. Each ends
// by itself within bounds, and a close request meanwhile leads to the quit question.
#include <gtest/gtest.h>

#include "game_start.h"
#include "input.h"
#include "play_support.h"
#include "player_input.h"
#include "rules.h"

namespace {

using Cards = std::vector<std::string>;

// a takes Herz cards, b takes aces; both take a first card of any value. The
// cards on r only count towards the bound of auto-play.
const char* const handingBack = R"(<spiel name="Probe" fenster="32x20">
  <karten>52</karten>
  <feld typ="stapel" id="a" x="1" y="1"><max>frei</max><folgestart>frei</folgestart><auto>Herz</auto></feld>
  <feld typ="stapel" id="b" x="6" y="1"><max>frei</max><folgestart>frei</folgestart><auto>A</auto></feld>
  <feld typ="stapel" id="r" x="11" y="1"><max>frei</max></feld>
</spiel>)";

class UnsettledPlay : public ::testing::Test {
  protected:
    void TearDown() override { plat::memory::reset(); }

    void startHandingBack() {
        startTable(handingBack);
        setCards("a", {cardOf("Herz A")});
        std::vector<Card> rest;
        for (const char* card : {"Pik 2", "Pik 3", "Pik 4", "Pik 5", "Pik 6", "Pik 7", "Pik 8", "Pik 9"})
            rest.push_back(cardOf(card));
        setCards("r", rest);
        refreshTable();
        redrawTable(0);
    }
    void script(const std::string& text) { ASSERT_TRUE(plat::memory::loadScript(text)); }
    std::string at(double ms) { return std::to_string(static_cast<int>(plat::memory::virtualMs() + ms)); }
};

TEST_F(UnsettledPlay, AutoPlayBetweenTwoAutoPilesEndsByItself) {
    startHandingBack();
    autoPlay();
    // Every round hands the ace to b and back to a; the rounds run out.
    EXPECT_EQ(cardsOf("a"), (Cards{"Herz A"}));
    EXPECT_EQ(cardsOf("b"), (Cards{}));
    EXPECT_EQ(cardsOf("r").size(), 8u);
}

TEST_F(UnsettledPlay, ClosingTheWindowEndsAutoPlayAtOnceWithTheQuitQuestion) {
    startHandingBack();
    // The close is read after the first move; Esc answers the quit question with "Abbruch".
    script(at(0) + " close\n" + at(100) + " key ESC\n");
    double before = plat::memory::virtualMs();
    autoPlay();
    EXPECT_EQ(cardsOf("a"), (Cards{}));
    EXPECT_EQ(cardsOf("b"), (Cards{"Herz A"}));
    EXPECT_GE(plat::memory::virtualMs(), before + 100); // the question waited for its answer
    EXPECT_FALSE(plat::keyWaiting());
}

TEST_F(UnsettledPlay, StartRecordsThatNeverEndHoldTheTableAFewSecondsAtMost) {
    const char* const piles = R"(<spiel name="Probe" fenster="32x20"><karten>52</karten>
  <feld typ="stapel" id="z" x="1" y="1"><max>frei</max></feld>)";
    const char* const count = "<aenderung tag='var' feld='z'>+1</aenderung>";
    const std::string loops[] = {
        std::string("<beginn><erfolg>wiederholung</erfolg>") + count + "</beginn>",
        std::string("<beginn id='hin'><erfolg>her</erfolg>") + count +
            "</beginn><beginn id='her'><erfolg>hin</erfolg>" + count + "</beginn>",
    };
    for (const std::string& loop : loops) {
        startTable(piles + loop + "</spiel>");
        resolveJumpTargets(engine.phaseRules, engine.phaseRuleCount);
        // The window is closed while the walk runs; Esc answers the quit question.
        script(at(10) + " close\n" + at(5000) + " key ESC\n");
        double before = plat::memory::virtualMs();
        CardPosition target{1, 0, engine.piles[1].cards[0]};
        CardPosition source;
        EXPECT_EQ(runRules(eventGameStart, target, source, -1), -1) << loop;
        EXPECT_GT(engine.piles[1].variable, 100) << loop;
        EXPECT_LT(plat::memory::virtualMs() - before, 3000) << loop;
        mainLoopRound();
        EXPECT_GE(plat::memory::virtualMs() - before, 5000) << loop; // the quit question waited
        EXPECT_FALSE(plat::keyWaiting()) << loop;
    }
}

} // namespace
