// The save reader resuming a game on arbitrary bytes, then play on the resumed
// table: a click on every pile runs its moves and rules. Neither may crash, hang
// or write beyond the model's fixed limits, whatever the save holds.
//
// Seeds: run with RESUME_FUZZ_SEEDS=folder, the target loads every shipped
// description, deals it, writes the game's save into the folder and ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine_fuzz.h"
#include "engine_state.h"
#include "loader.h"
#include "main_loop.h"
#include "memory_backend.h"
#include "random.h"
#include "save_game.h"
#include "screen.h"
#include "table.h"
#include "text_convert.h"
#include "xml_reader.h"

namespace {

void resetTable() {
    resetEngineState();
    createBuiltInTemplates();
    engine.hitMap.assign(34, std::vector<CardPosition>(26));
    plat::seedRandom(1);
    engine.ruleSetNumber = 1; // never ask for a rule set: there is no one to answer
    engine.currentLevel = 1;
    engine.animationOn = 0;
}

// The save of a freshly dealt game of each shipped description.
void writeSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const auto& item : std::filesystem::directory_iterator(SHIPPED_DESCRIPTIONS)) {
        std::ifstream in(item.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        resetTable();
        XmlElement root = parseXmlElement(text, nullptr);
        // The largest table holds every description's piles where it puts them.
        engine.tableColumns = 120;
        engine.tableRows = 60;
        convertUmlauts(root.content, 0);
        loadDescription(root.content, "");
        runGameStartRules();
        std::ofstream(folder / (item.path().stem().string() + ".sav"), std::ios::binary) << saveGameBytes();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::memory::loadScript("1000 key x\n1000000 key x\n1000000000000 key x\n");
    plat::openScreen(160, 120, 15);
    if (const char* seeds = std::getenv("RESUME_FUZZ_SEEDS")) {
        writeSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetTable();
    if (readSaveGameBytes(std::string(reinterpret_cast<const char*>(data), size)) != -1) return 0;
    if (!withinLimits()) __builtin_trap();
    switchOffWaitingStatements();
    for (int32_t i = 1; i <= engine.pileCount; ++i) {
        const Pile& pile = engine.piles[i];
        const int32_t top = pile.count > 0 ? pile.count - 1 : 0;
        CardPosition clicked{i, top, pile.cards[size_t(top)]};
        CardPosition target;
        clickMove(clicked, target, 0);
        if (!withinLimits()) __builtin_trap();
    }
    refreshTable();
    return 0;
}
