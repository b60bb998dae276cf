// House rules of the shipped patiences that change how rows build and how runs
// travel, each tried on the shipped description.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moves.h"
#include "pile_attributes.h"
#include "rule_test_support.h"
#include "table.h"

namespace {

using namespace ruletest;

using Cards = std::vector<std::string>;

class VariantRows : public ShippedRules {
  protected:
    // Lays the top card of one row onto another, or only tests it.
    int32_t layTop(const std::string& from, const std::string& onto, int32_t doit = 0) {
        CardPosition source = topOf(from);
        source.card = pileNamed(from).cards[source.position];
        CardPosition target = topOf(onto);
        if (target.position < 0) target.position = 0;
        return tryMove(source, target, doit, 1, -1, 0, 0);
    }
};

// In steps of two the castle's rows build up or down, whatever the suit, and
// round the corner: an ace takes a 3 or a queen, a king a 2 or a jack.
TEST_F(VariantRows, BelagerteBurgRowsBuildByTwoEitherWay) {
    struct Case {
        const char* top;
        const char* card;
        bool fits;
    };
    const Case cases[] = {
        {"Herz 7", "Pik 5", true},   {"Herz 7", "Kreuz 9", true}, {"Herz 7", "Herz 9", true},
        {"Herz 7", "Karo 6", false}, {"Herz 7", "Pik 8", false},  {"Herz 7", "Kreuz 7", false},
        {"Herz A", "Pik 3", true},   {"Herz A", "Karo D", true},  {"Herz A", "Kreuz 2", false},
        {"Herz A", "Pik K", false},  {"Karo K", "Pik 2", true},   {"Karo K", "Herz B", true},
    };
    for (const Case& c : cases) {
        loadShipped("belagerte_burg.xml", 3);
        putCards("l1", {c.top});
        putCards("r1", {c.card});
        EXPECT_EQ(layTop("r1", "l1") != 0, c.fits) << c.card << " on " << c.top;
    }
    // The other rule sets keep building downwards by one.
    loadShipped("belagerte_burg.xml", 1);
    putCards("l1", {"Herz 7"});
    putCards("r1", {"Pik 5"});
    EXPECT_EQ(layTop("r1", "l1"), 0);
    putCards("r1", {"Pik 6"});
    EXPECT_EQ(layTop("r1", "l1"), -1);
}

// A run in steps of two moves as a whole and arrives turned over, as it would
// card by card: on a 5 the run 3 5 7 ends with the 3 on top, and an ace, on
// which the run would fit only in its old order, refuses it.
TEST_F(VariantRows, BelagerteBurgRunsArriveTurnedOver) {
    loadShipped("belagerte_burg.xml", 3);
    for (const char* row : {"l1", "l2", "l3", "l4", "r1", "r2", "r3", "r4"}) putCards(row, {});
    putCards("l1", {"Kreuz 10", "Herz 3", "Pik 5", "Karo 7"});
    putCards("r1", {"Kreuz 5"});
    putCards("r2", {"Karo A"});
    CardPosition run{pileIndex("l1"), 1, pileNamed("l1").cards[1]};
    ASSERT_EQ(canPickUp(run), -1);
    CardPosition ace = topOf("r2");
    EXPECT_EQ(tryMove(run, ace, -1, 1, -1, 0, 0), 0);
    EXPECT_EQ(pileCards(pileNamed("r2")), (Cards{"Karo A"}));

    CardPosition five = topOf("r1");
    ASSERT_EQ(tryMove(run, five, -1, 1, -1, 0, 0), -1);
    EXPECT_EQ(pileCards(pileNamed("r1")), (Cards{"Kreuz 5", "Karo 7", "Pik 5", "Herz 3"}));
    EXPECT_EQ(pileCards(pileNamed("l1")), (Cards{"Kreuz 10"}));

    // Onto an empty row the run goes turned over as well.
    CardPosition back{pileIndex("r1"), 1, pileNamed("r1").cards[1]};
    CardPosition empty{pileIndex("r3"), 0, {}};
    ASSERT_EQ(tryMove(back, empty, -1, 1, -1, 0, 0), -1);
    EXPECT_EQ(pileCards(pileNamed("r3")), (Cards{"Herz 3", "Pik 5", "Karo 7"}));
}

} // namespace
