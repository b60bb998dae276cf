// The manager's readers of its own small files on arbitrary bytes: the
// statistics file (and the figures and the chart drawn from it), the inactive
// list, the averages cache, the current user, "datenpfad", "updateserver" and
// the settings file. None may crash, overflow, or keep more than its bound.
// The first byte picks the file; for the statistics it also gives the rule sets.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "catalog.h"
#include "chart.h"
#include "data_folder.h"
#include "details.h"
#include "fuzz_folder.h"
#include "manager_main.h"
#include "manager_state.h"
#include "memory_backend.h"
#include "online_update.h"
#include "screen.h"
#include "settings_screen.h"
#include "statistics.h"
#include "users.h"

namespace {

std::string folder;

void installEntries() {
    for (const char* name : {"klondike", "freecell", "golf"}) {
        CatalogEntry entry;
        entry.fileName = name;
        manager.installedEntries.push_back(entry);
    }
}

void readStatisticsFile(uint8_t selector, const std::string& bytes) {
    CatalogEntry& entry = manager.installedEntries[0];
    entry.ruleSetCount = selector / 16; // 0 and beyond nine included: the reader holds them in range
    entry.levelMax = selector % 16;
    writeFuzzFile(folder + "benutzer/anna/klondike.stat", bytes);
    readStatistics("anna", entry);
    const PatienceStatistics& s = *entry.statistics;
    const size_t r = size_t(std::clamp(s.currentRuleSet, 1, maxRuleSets));
    averageText(s.totalPoints[r], int64_t(s.wins[r]) + s.losses[r]);
    drawHistoryChart(entry);
    recordGame(entry, 1 + selector % 4, selector * 257, selector * 65537);
    statisticsText(entry);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = makeFuzzFolder();
    plat::memory::loadScript("1000000000000 key x\n");
    plat::openScreen(800, 600, 37);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    resetManagerState();
    manager.dataPath = folder;
    manager.userName = "anna";
    installEntries();
    const uint8_t selector = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (selector % 7) {
    case 0:
        readStatisticsFile(selector, bytes);
        break;
    case 1:
        writeFuzzFile(folder + "benutzer/anna/inaktiv", bytes);
        readInactiveList();
        break;
    case 2:
        writeFuzzFile(folder + "spiele/schnitt", bytes);
        readAverageCache();
        break;
    case 3:
        writeFuzzFile(folder + "benutzer/aktuellerBenutzer", bytes);
        if (!isValidUserName(readCurrentUser()) && !readCurrentUser().empty()) __builtin_trap();
        break;
    case 4:
        writeFuzzFile(folder + "datenpfad", bytes);
        inFolder(folder, readDataPath);
        break;
    case 5:
        writeFuzzFile(folder + "updateserver", bytes);
        inFolder(folder, updateServerHost);
        break;
    case 6:
        writeFuzzFile(folder + "benutzer/anna/einstellung", bytes);
        readSettingsFile();
        break;
    }
    return 0;
}
