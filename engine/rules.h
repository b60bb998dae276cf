// The rule interpreter.
#pragma once
#include <cstdint>
#include <string>

#include "model.h"

int32_t runRules(int32_t event, CardPosition& target, CardPosition& source, int32_t doit);
std::string expandReferences(const std::string& text, int32_t sourcePile, int32_t targetPile);
int32_t compareByRelation(int32_t a, int32_t b, int32_t code);
