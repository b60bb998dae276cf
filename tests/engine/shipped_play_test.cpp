// The shipped patiences under the move and table operations: the deals the
// loader makes are played by their own rules (clicks, redeals, cells,
// foundations, the stock lock) as a player's hands would play them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loader_test_support.h"
#include "memory_backend.h"
#include "moves.h"
#include "screen.h"
#include "screen_button.h"
#include "table.h"
#include "text_convert.h"
#include "text_number.h"

namespace {

class ShippedPlayTest : public ::testing::Test {
  protected:
    void TearDown() override { plat::closeScreen(); }

    void load(const std::string& file, int32_t ruleSet, double seed = 4711) {
        plat::memory::reset();
        resetLoaderEngine(seed);
        libraryPalette = enginePalette;
        engine.soundMode = 0;
        engine.ruleSetNumber = ruleSet;
        XmlElement root = readRootElement(std::string(FIXTURE_DIR) + "/../../data/spiele/" + file);
        ASSERT_EQ(root.tagName, "spiel");
        std::string window = getXmlAttribute(root, "fenster");
        engine.tableColumns = num(window);
        engine.tableRows = num(window.substr(window.find('x') + 1));
        std::string content = root.content;
        convertUmlauts(content, 0);
        loadDescription(content, "");
        int32_t u = engine.unit;
        ASSERT_TRUE(plat::openScreen((engine.tableColumns + 4) * u, (engine.tableRows + 8) * u,
                                     (engine.tableRows + 8) * u / 8));
        refreshTable();
    }
    int32_t pileNamed(const std::string& id) {
        for (int32_t i = 1; i <= engine.pileCount; ++i)
            if (engine.piles[i].id == " " + id + " ") return i;
        ADD_FAILURE() << "no pile " << id;
        return 0;
    }
    Pile& pile(const std::string& id) { return engine.piles[pileNamed(id)]; }
    CardPosition top(const std::string& id) {
        Pile& p = pile(id);
        return {pileNamed(id), p.count - 1, p.count > 0 ? p.cards[p.count - 1] : Card{}};
    }
    void click(const std::string& id) {
        CardPosition position = top(id);
        if (position.position < 0) position.position = 0;
        CardPosition none;
        clickMove(position, none, -1);
    }
    // The move a drop on the pile's top makes.
    int32_t drop(CardPosition source, const std::string& id) {
        CardPosition target{pileNamed(id), pile(id).count, Card{}};
        return tryMove(source, target, -1, 1, -1, 0, 0);
    }
};

TEST_F(ShippedPlayTest, KlondikeDealsFromTheStockAndTakesTheWasteBack) {
    ASSERT_NO_FATAL_FAILURE(load("klondike.xml", 1));
    const Pile dealt = pile("talon");
    ASSERT_EQ(dealt.count, 24);
    click("talon");
    EXPECT_EQ(pile("talon").count, 23);
    ASSERT_EQ(pile("abwurf").count, 1);
    EXPECT_EQ(pile("abwurf").cards[0],
              (Card{dealt.cards[23].suit, dealt.cards[23].value, 0, dealt.cards[23].cardFlags}));
    for (int i = 0; i < 23; ++i) click("talon");
    EXPECT_EQ(pile("talon").count, 0);
    EXPECT_EQ(pile("abwurf").count, 24);
    click("talon"); // the empty stock takes the waste back, in its first order
    EXPECT_EQ(pile("abwurf").count, 0);
    ASSERT_EQ(pile("talon").count, 24);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(pile("talon").cards[i].value, dealt.cards[i].value) << i;
    EXPECT_EQ(pile("talon").redeals, -1);
}

TEST_F(ShippedPlayTest, KlondikeWithThreeCardsDealsThree) {
    ASSERT_NO_FATAL_FAILURE(load("klondike.xml", 2));
    click("talon");
    EXPECT_EQ(pile("talon").count, 21);
    EXPECT_EQ(pile("abwurf").count, 3);
    EXPECT_EQ(pile("abwurf").visible, 3);
}

TEST_F(ShippedPlayTest, KlondikeTurnsUpTheCardLeftOnTop) {
    // Find a deal whose second row can give its top card to another row or a
    // foundation: the card below it then lies face up.
    for (double seed = 1; seed < 200; ++seed) {
        ASSERT_NO_FATAL_FAILURE(load("klondike.xml", 1, seed));
        CardPosition card = top("r2");
        for (const char* to : {"g1", "r1", "r3", "r4", "r5", "r6", "r7"}) {
            if (drop(card, to) != -1) continue;
            EXPECT_EQ(pile("r2").count, 1);
            EXPECT_NE(pile("r2").cards[0].state, faceDown);
            EXPECT_EQ(engine.undoAvailable, 0);
            return;
        }
    }
    FAIL() << "no deal with a move from the second row";
}

TEST_F(ShippedPlayTest, FreeCellCellsTakeOneCardAndGiveItBack) {
    ASSERT_NO_FATAL_FAILURE(load("freecell.xml", 1));
    CardPosition card = top("r1");
    ASSERT_EQ(drop(card, "z1"), -1);
    EXPECT_EQ(pile("z1").count, 1);
    EXPECT_EQ(drop(top("r2"), "z1"), 0); // a cell holds one card
    CardPosition inCell = top("z1");
    EXPECT_EQ(canPickUp(inCell), -1);
    EXPECT_EQ(drop(inCell, "z2"), -1);
    EXPECT_EQ(pile("z1").count, 0);
    EXPECT_EQ(pile("z2").count, 1);
    // In the classic rules only a row's top card moves.
    CardPosition below{pileNamed("r3"), pile("r3").count - 2, pile("r3").cards[pile("r3").count - 2]};
    EXPECT_EQ(canPickUp(below), 0);
}

TEST_F(ShippedPlayTest, FreeCellAcesGoToTheFoundationsAndScore) {
    for (double seed = 1; seed < 200; ++seed) {
        ASSERT_NO_FATAL_FAILURE(load("freecell.xml", 1, seed));
        for (int row = 1; row <= 8; ++row) {
            CardPosition card = top("r" + std::to_string(row));
            if (card.card.value != 14) continue;
            int32_t g1 = pileNamed("g1");
            EXPECT_EQ(fitsAutoRule(card, g1), -1);
            ASSERT_EQ(drop(card, "g1"), -1);
            EXPECT_EQ(engine.points, 1);
            EXPECT_EQ(engine.undoAvailable, 1);
            return;
        }
    }
    FAIL() << "no deal with an ace on top of a row";
}

TEST_F(ShippedPlayTest, SpiderDealsARowOfTenUnlessARowIsEmpty) {
    ASSERT_NO_FATAL_FAILURE(load("spinne.xml", 1));
    ASSERT_EQ(pile("talon").count, 50);
    click("talon");
    EXPECT_EQ(pile("talon").count, 40);
    for (int row = 1; row <= 10; ++row) {
        const Pile& p = pile("r" + std::to_string(row));
        EXPECT_EQ(p.count, row <= 4 ? 7 : 6) << row;
        EXPECT_NE(p.cards[p.count - 1].state, faceDown) << row;
    }
    pile("r5").count = 0; // a row cleared by play
    click("talon");
    EXPECT_EQ(pile("talon").count, 40);
}

TEST_F(ShippedPlayTest, GolfScoresTheCardsLeftInTheRows) {
    ASSERT_NO_FATAL_FAILURE(load("golf.xml", 0));
    EXPECT_EQ(engine.points, 0);
    click("talon");
    EXPECT_EQ(pile("abwurf").count, 2);
    EXPECT_EQ(canPickUp(top("abwurf")), 0); // the waste is gesperrt
    for (double seed = 1; seed < 200; ++seed) {
        ASSERT_NO_FATAL_FAILURE(load("golf.xml", 0, seed));
        for (int row = 1; row <= 7; ++row) {
            if (drop(top("r" + std::to_string(row)), "abwurf") != -1) continue;
            EXPECT_EQ(engine.points, 1);
            return;
        }
    }
    FAIL() << "no deal with a card for the waste";
}

// A talon card goes to the foundation when it fits there, else to the waste.
TEST_F(ShippedPlayTest, DoubletsTalonPlaysToTheFoundationFirst) {
    bool laid = false;
    bool wasted = false;
    for (double seed = 1; seed < 100 && !(laid && wasted); ++seed) {
        ASSERT_NO_FATAL_FAILURE(load("doublets.xml", 0, seed));
        Card drawn = top("talon").card;
        click("talon");
        bool ace = drawn.value == 14;
        EXPECT_EQ(pile("ablage").count, ace ? 1 : 0);
        EXPECT_EQ(pile("abwurf").count, ace ? 0 : 1);
        (ace ? laid : wasted) = true;
    }
    EXPECT_TRUE(laid && wasted);
}

// A cell emptied onto the foundation takes the waste's top card; with the waste
// empty it stays empty until the next talon click fills it first.
TEST_F(ShippedPlayTest, DoubletsRefillsAnEmptyCell) {
    bool fromTalon = false;
    bool fromWaste = false;
    for (double seed = 1; seed < 200 && !(fromTalon && fromWaste); ++seed) {
        ASSERT_NO_FATAL_FAILURE(load("doublets.xml", 0, seed));
        std::string ace;
        for (int i = 1; i <= 12 && ace.empty(); ++i)
            if (pile("f" + std::to_string(i)).cards[0].value == 14) ace = "f" + std::to_string(i);
        if (ace.empty()) continue;
        bool wasteFirst = !fromWaste;
        if (wasteFirst) {
            click("talon");
            if (pile("abwurf").count != 1) continue;
        }
        Card waiting = top("abwurf").card;
        int32_t talon = pile("talon").count;
        ASSERT_EQ(drop(top(ace), "ablage"), -1);
        ASSERT_EQ(pile("ablage").count, 1);
        if (wasteFirst) {
            EXPECT_EQ(pile(ace).count, 1);
            EXPECT_EQ(pile("abwurf").count, 0);
            EXPECT_EQ(encodeCardCode(pile(ace).cards[0]), encodeCardCode(waiting));
            fromWaste = true;
            continue;
        }
        EXPECT_EQ(pile(ace).count, 0);
        click("talon");
        EXPECT_EQ(pile(ace).count, 1);
        EXPECT_EQ(pile("talon").count, talon - 2);
        fromTalon = true;
    }
    EXPECT_TRUE(fromTalon && fromWaste);
}

// A click on a free peak card lays it on the waste when it is one above or
// below the waste's top; the score counts the places the peaks have left.
TEST_F(ShippedPlayTest, DreiGipfelPlaysAFreeCardByClick) {
    ASSERT_NO_FATAL_FAILURE(load("drei_gipfel.xml", 0));
    EXPECT_EQ(engine.points, 0);
    pile("abwurf").cards[0] = parseCardSpec("Herz 7");
    pile("p4_0").cards[0] = parseCardSpec("Pik 8");
    pile("p4_1").cards[0] = parseCardSpec("Kreuz 10");
    pile("p3_0").cards[0] = parseCardSpec("Karo 9");
    refreshTable();

    click("p4_1"); // a 10 does not go on a 7
    EXPECT_EQ(pile("p4_1").count, 1);
    EXPECT_EQ(pile("abwurf").count, 1);
    click("p4_0");
    EXPECT_EQ(pile("p4_0").count, 0);
    ASSERT_EQ(pile("abwurf").count, 2);
    EXPECT_EQ(encodeCardCode(top("abwurf").card), encodeCardCode(parseCardSpec("Pik 8")));
    EXPECT_EQ(engine.points, 1);

    click("p3_0"); // the 9 fits, but the 10 still covers it
    EXPECT_EQ(pile("p3_0").count, 1);
    pile("p4_1").count = 0;
    refreshTable();
    click("p3_0");
    EXPECT_EQ(pile("p3_0").count, 0);
    EXPECT_EQ(pile("abwurf").count, 3);
    EXPECT_EQ(engine.points, 3);
}

// The talon turns no card while the turned one still fills its place: it must
// go onto a foundation or a waste pile first.
TEST_F(ShippedPlayTest, RechenpatienceTalonWaitsUntilTheTurnedCardIsPlayed) {
    ASSERT_NO_FATAL_FAILURE(load("rechenpatience.xml", 0));
    ASSERT_EQ(pile("talon").count, 48);
    click("talon");
    ASSERT_EQ(pile("karte").count, 1);
    click("talon");
    EXPECT_EQ(pile("talon").count, 47);
    EXPECT_EQ(pile("karte").count, 1);
    ASSERT_EQ(drop(top("karte"), "w1"), -1);
    click("talon");
    EXPECT_EQ(pile("talon").count, 46);
    EXPECT_EQ(pile("karte").count, 1);
}

// The rows build down by two in one suit, and a run that does so moves as a
// whole; a row emptied by a move is filled from the talon.
TEST_F(ShippedPlayTest, OlympRowsBuildDownByTwos) {
    ASSERT_NO_FATAL_FAILURE(load("olymp.xml", 0));
    auto lay = [&](const std::string& id, std::vector<std::string> specs) {
        Pile& p = pile(id);
        p.count = 0;
        for (const std::string& spec : specs) p.cards[p.count++] = parseCardSpec(spec);
    };
    lay("r1", {"Herz B"});
    lay("r2", {"Herz 8"});
    lay("r3", {"Herz 10"});
    lay("r4", {"Pik 9"});
    lay("r5", {"Kreuz K", "Herz 9", "Herz 7"});
    refreshTable();

    EXPECT_EQ(drop(top("r2"), "r1"), 0); // one below
    EXPECT_EQ(drop(top("r4"), "r1"), 0); // two below, another suit
    EXPECT_EQ(drop(top("r3"), "r1"), 0); // one below
    CardPosition run{pileNamed("r5"), 1, pile("r5").cards[1]};
    ASSERT_EQ(drop(run, "r1"), -1);
    ASSERT_EQ(pile("r1").count, 3);
    EXPECT_EQ(encodeCardCode(pile("r1").cards[2]), encodeCardCode(parseCardSpec("Herz 7")));

    int32_t talon = pile("talon").count;
    ASSERT_EQ(drop(top("r2"), "r3"), -1);
    EXPECT_EQ(pile("r2").count, 1);
    EXPECT_EQ(pile("talon").count, talon - 1);
}

} // namespace
