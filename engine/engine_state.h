// The engine's whole state: one plain struct, one global instance. Tests reset it
// with resetEngineState(). Tables numbered from 1 keep an unused slot 0.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "audio.h"
#include "image.h"
#include "model.h"

constexpr uint32_t revisionWord = 0x2002742C;

// A table of size records with room for a large description, so that loading
// one never moves the records read so far.
template <typename Record> std::vector<Record> tableWithRoom(size_t size, size_t room) {
    std::vector<Record> table;
    table.reserve(room);
    table.resize(size);
    return table;
}

struct EngineState {
    // Tables (slot 0 unused where the tables count from 1).
    std::vector<Pile> piles = tableWithRoom<Pile>(1, 64);
    int32_t pileCount = 0;
    std::vector<Pile> undoPiles = tableWithRoom<Pile>(1, 64);
    std::vector<PileTemplate> pileTemplates = tableWithRoom<PileTemplate>(1, 32);
    int32_t templateCount = 0;
    std::vector<RuleRecord> actionRules = tableWithRoom<RuleRecord>(1, 128);
    int32_t actionRuleCount = 0;
    std::vector<RuleRecord> phaseRules = tableWithRoom<RuleRecord>(1, 64);
    int32_t phaseRuleCount = 0;
    std::vector<RuleItem> ruleItems = tableWithRoom<RuleItem>(1, 512);
    int32_t ruleItemCount = 0;
    std::string ruleLinkPool;
    // hitMap[column][row], columns 0..tableColumns + 3, rows 0..tableRows + 5.
    std::vector<std::vector<CardPosition>> hitMap;
    std::vector<Card> deckPool = std::vector<Card>(deckPoolSize);
    int32_t deckPoolCount = 0;
    std::vector<plat::Image> cardImages = std::vector<plat::Image>(56);
    std::vector<plat::Image> crosswiseImages = std::vector<plat::Image>(56);
    // The file of each card image not read yet (card_images.h); empty once read.
    std::vector<std::string> unreadCardImages = std::vector<std::string>(56);

    // Scalars.
    int32_t tableColumns = 30;
    int32_t tableRows = 20;
    int32_t unit = 10;
    int32_t stopMarkColour = 0xCC0000;
    int32_t correctMarkColour = 0xFFFFFF;
    int32_t redrawEnabled = -1;
    int32_t soundMode = -1;
    int32_t animationOn = -1;
    int32_t backMode = 0;
    int32_t gameOutcome = 0;
    std::string patienceName;
    std::string playerName;
    std::string dataPath;
    int32_t ruleSetNumber = 0;
    int32_t currentLevel = 0;
    int32_t deckType = 0;
    int32_t randomSuit = 0;
    int32_t randomValue = 0;
    int32_t stopFlags = 0;
    int32_t points = 0;
    int32_t pointsMax = 0;
    int32_t pointsStart = 0;
    int32_t undoAvailable = 0;
    int32_t stockPile = 0;
    int32_t descriptionVersion = 0;
    int32_t anyPileCrosswise = 0;
    int32_t anyPileUpright = 0;
    std::string chosenRuleId;
    std::string patienceTitle;
    std::string remarkText;
    std::string instructionsText;
    std::string cardSetName = "40standard";
    std::string cardBackName = "40standard";
    HSAMPLE layingSound = 0;
    HSAMPLE shufflingSound = 0;
    double randomSeed = 0;
    // Bytes of text and table records the loader has stored, against maxStoredBytes.
    int64_t storedBytes = 0;

    // Drawing: the page the last redraw drew and shows.
    int32_t drawPage = 0;
};

extern EngineState engine;

void resetEngineState();
