// Reads a description's content into deck, templates, piles and rule records.
#pragma once
#include <cstdint>
#include <string>

#include "model.h"
#include "xml_reader.h"

// Reads every element of text and applies it under context: "" (top level),
// "vorlage", "feld", "aktion", "abschluss", "beginn" or "ende". Nesting through
// regel, level and the wrapper elements is bounded at maxLoaderNesting levels;
// deeper content is ignored.
void loadDescription(const std::string& text, const std::string& context);
std::string substituteRandomCard(const std::string& text);

constexpr int maxLoaderNesting = 100;

// A description of at most a megabyte can still ask for a template's text to be
// copied into thousands of piles. Far beyond any real patience, this is where
// loading stops; the game start then treats the description as unreadable.
constexpr int64_t maxStoredBytes = int64_t(64) << 20;
bool storedBeyondBound();
// What one pile or template holds: its record and its texts.
int64_t storedSize(const Pile& pile);
constexpr int maxRuleSets = 9;

// Shared between the loader's own files.
bool levelApplies(XmlElement& element);
bool ruleApplies(XmlElement& element);
std::string hex4(int32_t number); // low 16 bits as four upper-case hex digits
int32_t relationCode(const std::string& word);
void loadTemplate(XmlElement& element);
void loadPile(XmlElement& element);
void loadPileChild(XmlElement& element, const std::string& context);
void loadRuleRecord(XmlElement& element);
void loadRuleRecordChild(XmlElement& element, const std::string& context);
