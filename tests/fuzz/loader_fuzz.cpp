// The description loader on arbitrary text: it must never crash, hang or write
// beyond the model's fixed limits, whatever the description says.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine_state.h"
#include "loader.h"
#include "main_loop.h"
#include "random.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetEngineState();
    createBuiltInTemplates();
    plat::seedRandom(1);
    engine.ruleSetNumber = 1; // never ask for a rule set: there is no one to answer
    engine.currentLevel = 3;
    loadDescription(std::string(reinterpret_cast<const char*>(data), size), "");
    if (!withinLimits()) __builtin_trap();
    return 0;
}
