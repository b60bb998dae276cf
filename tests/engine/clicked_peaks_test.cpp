// Drei Gipfel as the engine deals it: a peak card sent to the discard by a
// click is played for good, as the game's rules want.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_loop.h"
#include "play_support.h"

namespace {

class ClickedPeaksTest : public InStageFolder {};

TEST_F(ClickedPeaksTest, BackspaceDoesNotTakeBackAPeakCardOnTheDiscard) {
    ASSERT_NO_FATAL_FAILURE(startShippedTable("drei_gipfel", 0, 334816367));
    ASSERT_EQ(cardsOf("p4_3"), (std::vector<std::string>{"Herz A"}));
    CardPosition position{pileNamed("p4_3"), 0, engine.piles[pileNamed("p4_3")].cards[0]};
    CardPosition none;
    clickMove(position, none, -1);
    refreshTable();
    ASSERT_EQ(cardsOf("abwurf").back(), "Herz A");
    ASSERT_EQ(engine.points, 1);
    undoMove(); // what Backspace does
    refreshTable();
    EXPECT_EQ(cardsOf("abwurf").back(), "Herz A");
    EXPECT_TRUE(cardsOf("p4_3").empty());
    EXPECT_EQ(engine.points, 1);
}

} // namespace
