// The description loader on arbitrary text, then the dealt table's game start
// rules: neither may crash, hang or write beyond the model's fixed limits,
// whatever the description says.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine_state.h"
#include "game_start.h"
#include "loader.h"
#include "main_loop.h"
#include "memory_backend.h"
#include "random.h"
#include "rules.h"
#include "screen.h"
#include "text_number.h"

namespace {

bool withinLimits() {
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
void switchOffWaitingStatements(std::vector<RuleRecord>& records, int32_t count) {
    for (int32_t r = 1; r <= count; ++r) {
        for (int32_t link = linkHead(records[r].statements); link != 0; link = linkNext(link)) {
            int32_t kind = num(getItemParameter(link)) & 0x4000F0;
            if (kind == 0x80 || kind == 0x400000) setItemParameter(link, "0");
        }
    }
}

void runGameStartRules() {
    resolveJumpTargets(engine.actionRules, engine.actionRuleCount);
    resolveJumpTargets(engine.phaseRules, engine.phaseRuleCount);
    switchOffWaitingStatements(engine.actionRules, engine.actionRuleCount);
    switchOffWaitingStatements(engine.phaseRules, engine.phaseRuleCount);
    CardPosition target;
    if (engine.pileCount >= 1) target = {1, 0, engine.piles[1].cards[0]};
    CardPosition source;
    runRules(64, target, source, -1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A key now and then answers a wait for a key; the last one lies so far
    // ahead that the memory backend never runs out of input.
    plat::memory::loadScript("1000 key x\n1000000 key x\n1000000000000 key x\n");
    plat::openScreen(160, 120, 15); // small: every fired record redraws the table
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetEngineState();
    createBuiltInTemplates();
    engine.hitMap.assign(34, std::vector<CardPosition>(26));
    plat::seedRandom(1);
    engine.ruleSetNumber = 1; // never ask for a rule set: there is no one to answer
    engine.currentLevel = 3;
    engine.animationOn = 0; // animations only draw; the rules run the same without them
    loadDescription(std::string(reinterpret_cast<const char*>(data), size), "");
    if (!withinLimits()) __builtin_trap();
    runGameStartRules();
    if (!withinLimits()) __builtin_trap();
    return 0;
}
