// Whether the cards of a pile form a legal run under its sequence rules, and
// the value and suit a joker takes at its place.
#pragma once
#include <cstdint>
#include <string>

#include "model.h"

// -1 when the cards form a valid run, 0 when not. May change jokers in the
// pile it is given: callers pass a temporary copy.
int32_t isValidSequence(Pile& pile);
// Gives the joker at a 0-based slot the value and suit the pile's rules expect.
void fixJoker(Pile& pile, int32_t slot);

// The colour rule and value rule a run is judged by.
struct RunRules {
    std::string suitRule;
    std::string valueRule;
};

// Where a rule word for a run is read. The three places know slightly
// different words: picking up a run from a pile by its move rule, the auto
// rule of a target pile, and the rule word of a sequence condition.
enum class RuleWordPlace { pickUp, autoTarget, condition };

// The rules that a rule word makes of the given ones. "farbe" asks for one
// suit, "farbwechsel" for alternating colours, "wert" for one value; a word of
// "wertauf", "wertab" or "wertaufab" with its step gives the value rule after
// "wert"; two words (not in a condition) give both rules; when picking up,
// "offen" frees both. Any other word leaves the rules as they are.
RunRules readRuleWord(const std::string& word, RunRules rules, RuleWordPlace place);
