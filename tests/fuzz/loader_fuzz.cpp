// The description loader on arbitrary text, then the dealt table's game start
// rules: neither may crash, hang or write beyond the model's fixed limits,
// whatever the description says.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine_fuzz.h"
#include "engine_state.h"
#include "game_start.h"
#include "loader.h"
#include "main_loop.h"
#include "memory_backend.h"
#include "random.h"
#include "screen.h"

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
