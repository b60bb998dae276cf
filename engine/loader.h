// Reads a description's content into deck, templates, piles and rule records.
#pragma once
#include <string>

void loadDescription(const std::string& text, const std::string& context);
std::string substituteRandomCard(const std::string& text);
