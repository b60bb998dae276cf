// Lücken as the engine starts it: a gap takes only the card that follows its
// left neighbour, which game start has made the gap's reference pile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moves.h"
#include "play_support.h"

namespace {

class LueckenTest : public InStageFolder {
  protected:
    void SetUp() override {
        InStageFolder::SetUp();
        ASSERT_NO_FATAL_FAILURE(startShippedTable("luecken", 0, 4));
    }

    Pile& pile(const std::string& id) { return engine.piles[pileNamed(id)]; }
    void place(const std::string& id, const std::string& spec) {
        setCards(id, spec.empty() ? std::vector<Card>{} : std::vector<Card>{cardOf(spec)});
    }
    int32_t drop(const std::string& from, const std::string& onto) {
        CardPosition source{pileNamed(from), 0, pile(from).cards[0]};
        CardPosition target{pileNamed(onto), pile(onto).count, Card{}};
        return makeMove(source, target);
    }
};

TEST_F(LueckenTest, AGapTakesTheCardAfterItsLeftNeighbour) {
    // The deal leaves the place behind each row's ace empty.
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(pile("l" + std::to_string(row) + "_2").count, 0) << row;
    place("l1_3", "Kreuz 2");
    place("l2_3", "Herz 2");
    place("l1_4", "Herz 5");
    place("l1_5", "");
    place("l1_6", "Herz 7");
    place("l1_7", "Herz 6");
    refreshTable();
    int32_t points = engine.points;

    EXPECT_EQ(drop("l1_3", "l1_2"), 0); // the Herz row's ace wants the Herz 2
    ASSERT_EQ(drop("l2_3", "l1_2"), -1);
    EXPECT_EQ(pile("l2_3").count, 0);
    EXPECT_EQ(engine.points, points + 1); // the Herz 2 lies in its place

    EXPECT_EQ(drop("l1_3", "l2_3"), 0); // the gap's left neighbour is a gap too
    EXPECT_EQ(drop("l1_6", "l1_5"), 0); // the Herz 5 takes the 6, not the 7
    EXPECT_EQ(drop("l1_7", "l1_5"), -1);
    EXPECT_EQ(drop("l1_3", "l1_6"), 0);  // a place holds one card
    EXPECT_EQ(drop("l1_3", "l2_2"), -1); // behind the Kreuz A
}

// The first place of a row begins on the row's ace, whichever word its
// reference condition uses: the Herz and Kreuz rows say "voll", the Karo and
// Pik rows "frei".
TEST_F(LueckenTest, EachRowBeginsBehindItsOwnAce) {
    const char* suits[] = {"Herz", "Kreuz", "Karo", "Pik"};
    for (int row = 1; row <= 4; ++row) {
        SCOPED_TRACE(suits[row - 1]);
        std::string first = "l" + std::to_string(row) + "_2";
        std::string source = "l" + std::to_string(row) + "_3";
        place(source, std::string(suits[row % 4]) + " 2");
        EXPECT_EQ(drop(source, first), 0); // another suit's 2
        place(source, std::string(suits[row - 1]) + " 3");
        EXPECT_EQ(drop(source, first), 0); // the ace's suit, but not the next value
        place(source, std::string(suits[row - 1]) + " 2");
        ASSERT_EQ(drop(source, first), -1);
        EXPECT_EQ(pile(first).cards[0].value, 2);
    }
}

} // namespace
