// Cards, piles, templates and the rule store: the records every part of the
// engine works on, with the small operations that belong to them.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "xml_reader.h"

constexpr int maxPileCards = 209; // slots per pile; 209 also means "no limit"
constexpr int maxDealtPositions = 208;
constexpr int deckPoolSize = 208;
constexpr int maxTemplateNodes = 1000;
constexpr int unlimited = 209;

constexpr int32_t trueValue = -1; // truth values as stored, printed and compared
constexpr int32_t falseValue = 0;

struct Card {
    uint8_t suit = 0;  // 0 none, 1 Herz, 2 Kreuz, 3 Karo, 4 Pik; 0xFF any
    int8_t value = 0;  // 0 none, 2..14
    int16_t state = 0; // 2 face down, 0 face up
    int16_t cardFlags = 0;
    bool operator==(const Card&) const = default;
};
constexpr int16_t faceDown = 2;
constexpr int16_t secondBackFlag = 0x0001;
constexpr int16_t jokerFlag = 0x1000;

// Pile flag bits.
enum PileFlag : uint32_t {
    flagShuffleOnRedeal = 0x0001,
    flagRedealJump = 0x0002,
    flagAutoTarget = 0x0004,
    flagLocked = 0x0008,
    flagShowFaceDown = 0x0010,
    flagStop = 0x0020,
    flagStopped = 0x0040,
    flagStartSuit = 0x0080,
    flagStartValue = 0x0100,
    flagStartSuitValue = 0x0180,
    flagCrosswise = 0x0200,
    flagRefOccupied = 0x0400,
    flagRefFull = 0x0800,
    flagRefFree = 0x0C00,
};

using RuleList = int32_t; // handle: number of the last link, 0 = empty

struct Pile {
    std::array<Card, maxPileCards> cards{};
    int32_t capacity = 0;
    int32_t gridX = 0;
    int32_t gridY = 0;
    int32_t redeals = 0;
    uint32_t flags = 0;
    int32_t outlineSlots = 0;
    int32_t tightFrom = 0;
    int32_t startSuit = 0;
    int32_t startValue = 0;
    int32_t endValue = 0;
    int32_t variable = 0;
    RuleList sourceList = 0;
    RuleList targetList = 0;
    RuleList lockList = 0;
    RuleList pushLockList = 0;
    RuleList stopList = 0;
    RuleList displayList = 0;
    RuleList relationList = 0;
    RuleList scoreList = 0;
    uint8_t letter = 0;
    uint8_t count = 0;
    uint8_t dealtLength = 0;
    std::array<uint8_t, 26> dealtFaceDown{};
    uint8_t direction = 0;
    uint8_t visible = 0;
    uint8_t visibleAtLoad = 0;
    std::string id;
    std::string startReferenceId;
    std::string suitRule;
    std::string valueRule;
    std::string moveRule;
    std::string refillFrom;
    std::string insertRule;
    std::string autoRule;
};

// A template's stored elements. A derived template shares its parent's until it
// stores one more of its own, so that many derived kinds cost no copies.
struct TemplateNodes {
    std::shared_ptr<std::vector<XmlElement>> shared;

    size_t size() const { return shared ? shared->size() : 0; }
    const XmlElement& operator[](size_t i) const { return (*shared)[i]; }
};

struct PileTemplate {
    Pile pile;
    int32_t nodeCount = 0;
    TemplateNodes nodes; // at most maxTemplateNodes
};

enum RuleItemKind : int32_t {
    kindDisplay = 1,     // anzeige
    kindLock = 2,        // sperre
    kindPushLock = 3,    // schiebsperre
    kindStop = 4,        // stopp
    kindSource = 5,      // quelle
    kindTarget = 6,      // ziel
    kindRelation = 7,    // beziehung
    kindScore = 8,       // punkte
    kindCondition = 9,   // bedingung
    kindComparison = 10, // vergleich
    kindStatement = 11,
};

struct RuleItem {
    int32_t kind = 0;
    std::string selector;  // s1
    std::string value;     // s2
    std::string keyword;   // s3
    std::string parameter; // s4
};

struct RuleRecord {
    int32_t triggers = 0;
    int32_t nextOnSuccess = 0;
    int32_t nextOnFailure = 0;
    RuleList conditions = 0;
    RuleList comparisons = 0;
    RuleList statements = 0;
    std::string id;
    std::string successTarget;
    std::string failureTarget;
};

struct CardPosition {
    int32_t pile = 0;
    int32_t position = 0;
    Card card;
    bool operator==(const CardPosition&) const = default;
};

extern const char* const suitNames[5];
extern const char* const valueNames[15];

// Card operations.
int32_t encodeCardCode(const Card& card);
Card decodeCardCode(int32_t code);
int32_t cardImageIndex(const Card& card);
Card parseCardSpec(const std::string& text);

// Link pool operations (n is a link number, 1-based).
int32_t linkItem(int32_t n);
int32_t linkHead(int32_t n);
int32_t linkNext(int32_t n);
std::string getItemSelector(int32_t n);
std::string getItemValue(int32_t n);
std::string getItemKeyword(int32_t n);
std::string getItemParameter(int32_t n);
void setItemSelector(int32_t n, const std::string& text);
void setItemValue(int32_t n, const std::string& text);
void setItemKeyword(int32_t n, const std::string& text);
void setItemParameter(int32_t n, const std::string& text);
int32_t appendRuleItem(int32_t tail, int32_t kind, const std::string& s1, const std::string& s2,
                       const std::string& s3, const std::string& s4);
int32_t appendListValue(int32_t tail, int32_t item);
void cloneRuleLists(const Pile& from, Pile& to);

// Pile operations.
void setDealtBit(Pile& pile, int i, int mode);
int32_t testDealtBit(const Pile& pile, int i);
Pile makeTemporaryPile(int32_t startSuit, int32_t startValue, int32_t endValue, const std::string& suitRule,
                       const std::string& valueRule, const std::string& moveRule,
                       const std::string& insertRule, int32_t capacity, uint32_t flags,
                       const std::vector<Card>& cards);
