// The rule interpreter: walks the rule records of one event, tests their
// conditions and comparisons and runs the statements of those that hold.
#pragma once
#include <cstdint>
#include <string>

#include "model.h"

// Bounds far beyond any real description, so that a description made to loop
// (a record that repeats for ever, a cycle of jumps, a reference to itself)
// ends its walk or its expansion quietly instead of hanging the engine.
constexpr int32_t maxRecordVisits = 1000;        // about 1 s of the walk's own pauses
constexpr int32_t maxReferenceExpansions = 1000; // references replaced in one text
constexpr size_t maxExpandedLength = 16384;      // a text never grows beyond this

// The occasion a walk of the rule records answers. A record's triggers hold a
// mask of the same bits and the record takes part when the two share one.
using RuleEvent = int32_t;
constexpr RuleEvent eventLeftButton = 1; // a press over a pile, by button
constexpr RuleEvent eventRightButton = 2;
constexpr RuleEvent eventMiddleButton = 4;
constexpr RuleEvent eventLaying = 8;                         // a run is about to be laid
constexpr RuleEvent eventFollowUp = 16;                      // added to the event of an action just done
constexpr RuleEvent eventLaid = eventLaying + eventFollowUp; // after a run was laid
constexpr RuleEvent eventGameStart = 64;
constexpr RuleEvent eventGameWon = 128;
constexpr RuleEvent eventGameLost = 256;
// Events with one of these bits walk the phase records, all others the action records.
constexpr RuleEvent phaseEvents = eventFollowUp | eventGameStart | eventGameWon | eventGameLost;
constexpr RuleEvent gameEndEvents = eventGameWon | eventGameLost;
// Trigger masks of the record types that answer more than one event.
constexpr RuleEvent triggersClick = eventLeftButton | eventRightButton;
constexpr RuleEvent triggersAnyAction = eventLeftButton | eventRightButton | eventMiddleButton | eventLaying;
// A trigger bit that is never part of an event: a record with it that fires
// makes undo unavailable.
constexpr int32_t triggerEndsUndo = 0x20;

// doit -1 runs statements, 0 only asks whether a record would fire. Returns 0
// (nothing fired), -1 (fired) or -2 (a record without statements held).
int32_t runRules(RuleEvent event, CardPosition& target, CardPosition& source, int32_t doit);
std::string expandReferences(const std::string& text, int32_t sourcePile, int32_t targetPile);
int32_t compareByRelation(int32_t a, int32_t b, int32_t code);

bool isTablePile(int32_t pile);
// The card in a slot of a pile; the all-zero card outside the table.
Card cardAt(int32_t pile, int32_t slot);
// At most length hexadecimal digits of text from position from, up to the first
// other character; none read as 0. signed16 takes four of them as int16.
int32_t hexField(const std::string& text, size_t from, size_t length);
int32_t signed16(int32_t number);
// Cards from the source slot to the top: the run the player is moving; 0 when
// the event has no source pile.
int32_t movingRunLength(const CardPosition& source);

// Whether an expanded selector picks the pile: " quelle " the source pile,
// " ziel " the target pile, otherwise every pile whose wrapped id it contains.
bool picksPile(const std::string& selector, int32_t pile, int32_t sourcePile, int32_t targetPile);
