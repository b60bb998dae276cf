// What the engine's fuzz targets share: the model's fixed limits as a check,
// and the rules run without the statements that wait for a person or end the
// process.
#pragma once
#include <vector>

#include "engine_state.h"
#include "game_start.h"
#include "rules.h"
#include "text_number.h"

inline bool withinLimits() {
    if (engine.deckPoolCount < 0 || engine.deckPoolCount > deckPoolSize) return false;
    for (int32_t i = 1; i <= engine.pileCount; ++i) {
        const Pile& pile = engine.piles[i];
        if (pile.count > maxPileCards || pile.dealtLength > maxDealtPositions) return false;
    }
    for (int32_t i = 1; i <= engine.templateCount; ++i) {
        const PileTemplate& kind = engine.pileTemplates[i];
        if (kind.nodeCount > maxTemplateNodes || kind.pile.count != 0) return false;
    }
    return engine.ruleLinkPool.size() % 12 == 0;
}

// A message waits for a person and a game end ends the process; both are
// switched off, everything else the rules do runs.
inline void switchOffWaitingStatements(std::vector<RuleRecord>& records, int32_t count) {
    for (int32_t r = 1; r <= count; ++r) {
        for (int32_t link = linkHead(records[r].statements); link != 0; link = linkNext(link)) {
            int32_t kind = num(getItemParameter(link)) & 0x4000F0;
            if (kind == 0x80 || kind == 0x400000) setItemParameter(link, "0");
        }
    }
}

inline void switchOffWaitingStatements() {
    switchOffWaitingStatements(engine.actionRules, engine.actionRuleCount);
    switchOffWaitingStatements(engine.phaseRules, engine.phaseRuleCount);
}

inline void runGameStartRules() {
    resolveJumpTargets(engine.actionRules, engine.actionRuleCount);
    resolveJumpTargets(engine.phaseRules, engine.phaseRuleCount);
    switchOffWaitingStatements();
    CardPosition target;
    if (engine.pileCount >= 1) target = {1, 0, engine.piles[1].cards[0]};
    CardPosition source;
    runRules(eventGameStart, target, source, -1);
}
