// The castle's rows that keep their order: a row of two cards or more that lies
// in one suit, or in alternating colours, from its bottom card takes only a
// card that goes on in that order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moves.h"
#include "rule_test_support.h"

namespace {

using namespace ruletest;

class OrderedRows : public ShippedRules {
  protected:
    int32_t layOn(const std::vector<std::string>& row, const std::string& card, int32_t ruleSet = 5) {
        loadShipped("belagerte_burg.xml", ruleSet);
        putCards("l1", row);
        putCards("r1", {card});
        CardPosition source = topOf("r1");
        source.card = pileNamed("r1").cards[0];
        CardPosition target = topOf("l1");
        if (target.position < 0) target.position = 0;
        return tryMove(source, target, 0, 1, -1, 0, 0);
    }
};

TEST_F(OrderedRows, ARowKeepsTheOrderItLiesIn) {
    struct Case {
        std::vector<std::string> row;
        const char* card;
        bool fits;
    };
    const Case cases[] = {
        // one suit from the bottom: only that suit goes on
        {{"Herz 10", "Herz 9"}, "Herz 8", true},
        {{"Herz 10", "Herz 9"}, "Karo 8", false},
        {{"Herz 10", "Herz 9"}, "Pik 8", false},
        // alternating colours from the bottom: only the other colour
        {{"Pik 10", "Herz 9", "Kreuz 8"}, "Karo 7", true},
        {{"Pik 10", "Herz 9", "Kreuz 8"}, "Herz 7", true},
        {{"Pik 10", "Herz 9", "Kreuz 8"}, "Pik 7", false},
        // in no such order: any suit, as without the variant
        {{"Pik 10", "Kreuz 9", "Herz 8"}, "Karo 7", true},
        {{"Pik 10", "Kreuz 9", "Herz 8"}, "Kreuz 7", true},
        {{"Karo 3", "Herz K", "Herz D"}, "Pik B", true},
        // a single card or an empty row sets no order yet
        {{"Herz 9"}, "Pik 8", true},
        {{"Herz 9"}, "Herz 8", true},
        {{}, "Pik 5", true},
        // the order never lets a card on that the row's own rule refuses
        {{"Herz 10", "Herz 9"}, "Herz 7", false},
    };
    for (const Case& c : cases) {
        std::string row;
        for (const std::string& card : c.row) row += card + ", ";
        EXPECT_EQ(layOn(c.row, c.card) == -1, c.fits) << c.card << " on " << row;
    }
}

// The same rows under the castle's plain rules take any suit.
TEST_F(OrderedRows, WithoutTheVariantEveryRowBuildsRegardlessOfSuit) {
    EXPECT_EQ(layOn({"Herz 10", "Herz 9"}, "Pik 8", 1), -1);
    EXPECT_EQ(layOn({"Pik 10", "Herz 9", "Kreuz 8"}, "Pik 7", 1), -1);
}

// A refused card stays where it was; an accepted one goes on as usual.
TEST_F(OrderedRows, ARefusedCardStaysWhereItLies) {
    loadShipped("belagerte_burg.xml", 5);
    putCards("l1", {"Herz 10", "Herz 9"});
    putCards("r1", {"Pik 8"});
    putCards("r2", {"Herz 8"});
    CardPosition spade{pileIndex("r1"), 0, pileNamed("r1").cards[0]};
    CardPosition onto = topOf("l1");
    EXPECT_NE(tryMove(spade, onto, -1, 1, -1, 0, 0), -1);
    EXPECT_EQ(pileNamed("l1").count, 2);
    EXPECT_EQ(pileNamed("r1").count, 1);
    CardPosition heart{pileIndex("r2"), 0, pileNamed("r2").cards[0]};
    onto = topOf("l1");
    EXPECT_EQ(tryMove(heart, onto, -1, 1, -1, 0, 0), -1);
    EXPECT_EQ(pileNamed("l1").count, 3);
    EXPECT_EQ(pileNamed("r2").count, 0);
}

} // namespace
