// A shipped rule set played by drops whose walk may change the piles' own
// rules: the drop made and its walk's result, or only whether it is allowed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "moves.h"
#include "rule_test_support.h"

namespace changingrules {

class ChangingRules : public ruletest::ShippedRules {
  protected:
    // A drop of the card in the slot (and the cards above it) onto another
    // pile, then the walk that follows a laid run; gives that walk's result.
    int32_t drop(const std::string& from, int32_t slot, const std::string& onto) {
        CardPosition source{ruletest::pileIndex(from), slot, {}};
        CardPosition target = ruletest::topOf(onto);
        if (target.position < 0) target.position = 0;
        EXPECT_EQ(makeMove(source, target), -1) << from << " " << slot << " onto " << onto;
        return runRules(eventLaid, target, source, -1);
    }

    bool allowed(const std::string& from, int32_t slot, const std::string& onto) {
        CardPosition source{ruletest::pileIndex(from), slot, {}};
        CardPosition target = ruletest::topOf(onto);
        if (target.position < 0) target.position = 0;
        return checkMove(source, target) == -1;
    }
};

} // namespace changingrules
