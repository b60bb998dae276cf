// The player's hand on the memory backend: scripted presses, drags, clicks and
// keys go through the main loop's rounds onto a small table.
#include <gtest/gtest.h>

#include <unistd.h>

#include "input.h"
#include "play_support.h"
#include "player_input.h"

namespace {

using Cards = std::vector<std::string>;

// Three rows built downwards in alternating colours, a foundation, a stock that
// takes back the waste when pressed empty, the waste, and a dealer whose click
// lays its top card on the waste.
const char* const table = R"(<spiel name="Probe" fenster="32x20">
  <karten>52</karten>
  <vorlage typ="stapel" id="reihe">
    <max>frei</max><folgestart>frei</folgestart><folgefarbe>wechsel</folgefarbe>
    <folgewert>ab</folgewert><richtung>unten</richtung>
  </vorlage>
  <vorlage typ="grund" id="ablage">
    <max>13</max><folgestart>A</folgestart><folgefarbe>gleich</folgefarbe>
    <folgewert>auf</folgewert><folgeschieb>nein</folgeschieb>
  </vorlage>
  <feld typ="reihe" id="r1" x="1" y="1"></feld>
  <feld typ="reihe" id="r2" x="6" y="1"></feld>
  <feld typ="reihe" id="r3" x="11" y="1"></feld>
  <feld typ="ablage" id="g" x="16" y="1"></feld>
  <feld typ="stock" id="talon" x="21" y="1"><quelle>abwurf</quelle><wiederholung>frei</wiederholung></feld>
  <feld typ="abwurf" id="abwurf" x="26" y="1"><folgeschieb>nein</folgeschieb></feld>
  <feld typ="stock" id="geber" x="1" y="14"><ziel>abwurf</ziel></feld>
</spiel>)";

class PlayerInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        startTable(table);
        setCards("r1", {cardOf("Pik K"), cardOf("Herz D"), cardOf("Pik B"), cardOf("Herz 10")});
        setCards("r2", {cardOf("Kreuz 5"), cardOf("Karo D")});
        setCards("r3", {cardOf("Kreuz 2")});
        setCards("talon", {}); // the stock holds what was not dealt
        show();
    }
    void TearDown() override { plat::memory::reset(); }

    void show() {
        refreshTable();
        redrawTable(0);
    }
    int32_t pile(const std::string& id) { return pileNamed(id); }
    void script(const std::string& text) { ASSERT_TRUE(plat::memory::loadScript(text)); }
    // Main loop rounds until the virtual clock has passed ms.
    void playUntil(double ms) {
        while (plat::memory::virtualMs() < ms) mainLoopRound();
    }
    // The shown page, to compare what the player sees before and after.
    std::vector<uint32_t> screen() {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < plat::screenHeight(); ++y)
            for (int x = 0; x < plat::screenWidth(); ++x) pixels.push_back(plat::readPixel(0, x, y));
        return pixels;
    }
    // Drags the card at a slot of one pile onto the top card of another.
    void drag(const std::string& from, int32_t slot, const std::string& onto) {
        Point grab = pixelOfSlot(pile(from), slot);
        double ms = 10;
        script(dragScript(ms, grab, dropPoint(grab, pile(from), slot, pile(onto))));
        playUntil(ms + 10);
    }
};

TEST_F(PlayerInputTest, DraggingARunOntoALegalTargetMovesItAndBackspaceUndoesIt) {
    drag("r1", 2, "r2");
    EXPECT_EQ(cardsOf("r1"), (Cards{"Pik K", "Herz D"}));
    EXPECT_EQ(cardsOf("r2"), (Cards{"Kreuz 5", "Karo D", "Pik B", "Herz 10"}));

    double ms = plat::memory::virtualMs() + 10;
    script(std::to_string(static_cast<int>(ms)) + " key BS\n");
    playUntil(ms + 10);
    EXPECT_EQ(cardsOf("r1"), (Cards{"Pik K", "Herz D", "Pik B", "Herz 10"}));
    EXPECT_EQ(cardsOf("r2"), (Cards{"Kreuz 5", "Karo D"}));
}

TEST_F(PlayerInputTest, ARefusedDropChangesNothingOnTheTableOrTheScreen) {
    std::vector<uint32_t> before = screen();
    for (const char* onto : {"r3", "r1", "g"}) { // illegal target, its own pile, a foundation
        drag("r1", 2, onto);
        EXPECT_EQ(cardsOf("r1"), (Cards{"Pik K", "Herz D", "Pik B", "Herz 10"})) << onto;
        EXPECT_EQ(cardsOf("r3"), (Cards{"Kreuz 2"})) << onto;
        EXPECT_EQ(cardsOf("g"), (Cards{})) << onto;
        EXPECT_TRUE(screen() == before) << "the drag left something on the screen: " << onto;
        EXPECT_TRUE(plat::memory::mouseVisible());
    }
}

uint32_t colourOfCard(const std::string& spec) {
    return 0x101000 + static_cast<uint32_t>(cardImageIndex(cardOf(spec))) * 0x030201;
}

// While dragging, the run follows the pointer 1 unit apart and the source pile
// is marked; a drag released after a trip outside the window drops nothing.
TEST_F(PlayerInputTest, TheDragImageFollowsThePointer) {
    Point grab = pixelOfSlot(pile("r1"), 2);
    Point over = dropPoint(grab, pile("r1"), 2, pile("r2"));
    std::string shot = ::testing::TempDir() + "drag_" + std::to_string(::getpid()) + ".bmp";
    script("10 move " + std::to_string(grab.x) + " " + std::to_string(grab.y) + "\n20 down 1\n30 move " +
           std::to_string(over.x) + " " + std::to_string(over.y) + "\n40 screenshot " + shot +
           "\n50 leave\n60 up 1\n70 move 200 250\n");
    playUntil(100);
    EXPECT_EQ(cardsOf("r1"), (Cards{"Pik K", "Herz D", "Pik B", "Herz 10"}));
    EXPECT_EQ(cardsOf("r2"), (Cards{"Kreuz 5", "Karo D"}));
    EXPECT_TRUE(plat::memory::mouseVisible());

    plat::Image seen = plat::createImage(plat::screenWidth(), plat::screenHeight(), 0);
    ASSERT_TRUE(plat::loadBmp(shot, seen));
    std::remove(shot.c_str());
    Point onto = slotTopLeft(pile("r2"), 1);
    EXPECT_EQ(plat::imagePixel(seen, onto.x + 5, onto.y + 5), colourOfCard("Pik B"));
    EXPECT_EQ(plat::imagePixel(seen, onto.x + 5, onto.y + 15), colourOfCard("Herz 10"));
    Point sourceTop = slotTopLeft(pile("r1"), 3);
    EXPECT_EQ(plat::imagePixel(seen, sourceTop.x + 5, sourceTop.y + 50), colourOfCard("Herz 10") ^ 0x333333u);
}

TEST_F(PlayerInputTest, AClickMoveNeedsTheReleaseOverTheSameCard) {
    setCards("geber", {cardOf("Herz 5"), cardOf("Herz 4")});
    show();
    Point top = pixelOfTop(pile("geber"));
    double ms = 10;
    script(dragScript(ms, top, {top.x + 100, top.y}) + clickScript(ms, top));
    playUntil(ms + 10);
    EXPECT_EQ(cardsOf("geber"), (Cards{"Herz 5"}));
    EXPECT_EQ(cardsOf("abwurf"), (Cards{"Herz 4"}));
}

TEST_F(PlayerInputTest, PressingAnEmptyStockTakesBackTheWaste) {
    setCards("abwurf", {cardOf("Kreuz 3"), cardOf("Kreuz 4"), cardOf("Kreuz 5")});
    show();
    double ms = 10;
    script(clickScript(ms, pixelOfTop(pile("talon"))));
    playUntil(ms + 10);
    EXPECT_EQ(cardsOf("talon"), (Cards{"Kreuz 5", "Kreuz 4", "Kreuz 3"}));
    EXPECT_EQ(cardsOf("abwurf"), (Cards{}));
}

TEST_F(PlayerInputTest, TheRightButtonSendsACardToTheFirstPileThatTakesIt) {
    engine.animationOn = -1;
    setCards("r3", {cardOf("Kreuz 2"), cardOf("Herz A")});
    show();
    double ms = 10;
    script(clickScript(ms, pixelOfTop(pile("r1")), 2) + clickScript(ms, pixelOfTop(pile("r3")), 2));
    playUntil(ms + 10);
    EXPECT_EQ(cardsOf("r1"), (Cards{"Pik K", "Herz D", "Pik B", "Herz 10"})); // nowhere to go
    EXPECT_EQ(cardsOf("r3"), (Cards{"Kreuz 2"}));
    EXPECT_EQ(cardsOf("g"), (Cards{"Herz A"}));
}

TEST_F(PlayerInputTest, AutoPlayIsStoppedByLowerCaseAOnly) {
    for (const char* second : {"a", "A"}) {
        setCards("r1", {cardOf("Herz 2"), cardOf("Herz A")});
        setCards("r2", {cardOf("Herz 3")});
        setCards("g", {});
        show();
        double ms = plat::memory::virtualMs() + 10;
        std::string at = std::to_string(static_cast<int>(ms));
        script(at + " key A\n" + at + " key " + second + "\n");
        playUntil(ms + 10);
        if (std::string(second) == "a")
            EXPECT_EQ(cardsOf("g"), (Cards{"Herz A"}));
        else
            EXPECT_EQ(cardsOf("g"), (Cards{"Herz A", "Herz 2", "Herz 3"}));
    }
}

// The window closed while a button is held: the engine stops waiting, drops
// nothing and asks the quit question; Esc there goes back to the game.
TEST_F(PlayerInputTest, ClosingTheWindowDuringADragDropsNothing) {
    Point grab = pixelOfSlot(pile("r1"), 2);
    Point over = dropPoint(grab, pile("r1"), 2, pile("r2"));
    script("10 move " + std::to_string(grab.x) + " " + std::to_string(grab.y) + "\n20 down 1\n30 move " +
           std::to_string(over.x) + " " + std::to_string(over.y) + "\n40 close\n50 up 1\n60 key ESC\n");
    playUntil(80);
    EXPECT_EQ(cardsOf("r1"), (Cards{"Pik K", "Herz D", "Pik B", "Herz 10"}));
    EXPECT_EQ(cardsOf("r2"), (Cards{"Kreuz 5", "Karo D"}));
}

// The button stays down long after the close: the click is not made on its release.
TEST_F(PlayerInputTest, ClosingTheWindowDuringAWaitForTheReleaseEndsTheWait) {
    setCards("geber", {cardOf("Herz 5"), cardOf("Herz 4")});
    show();
    Point at = pixelOfTop(pile("geber"));
    script("10 move " + std::to_string(at.x) + " " + std::to_string(at.y) +
           "\n20 down 1\n40 close\n5000 up 1\n5010 key ESC\n");
    playUntil(5100);
    EXPECT_EQ(cardsOf("geber"), (Cards{"Herz 5", "Herz 4"}));
    EXPECT_EQ(cardsOf("abwurf"), (Cards{}));
}

// "Ende" in the quit question ends the game as lost, so the question was asked.
void closeWhilePressed(const std::string& id) {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    Point at = pixelOfTop(pileNamed(id));
    plat::memory::loadScript("10 move " + std::to_string(at.x) + " " + std::to_string(at.y) +
                             "\n20 down 1\n40 close\n50 up 1\n60 key ENTER\n");
    while (plat::memory::virtualMs() < 100) mainLoopRound();
    std::fprintf(stderr, "still playing\n");
    std::exit(3);
}

TEST_F(PlayerInputTest, TheQuitQuestionFollowsAClosedWindow) {
    setCards("geber", {cardOf("Herz 5")});
    setCards("r3", {cardOf("Kreuz 2", true)});
    show();
    for (const char* id : {"r1", "geber", "r3"}) // a drag, a click rule, a card that cannot be taken
        EXPECT_EXIT(closeWhilePressed(id), ::testing::ExitedWithCode(0), "^ 131072\r\n$") << id;
}

} // namespace
