// The details view and the settings screen as the player meets them. The
// details view: opened on the largest shipped description with 25 games in its
// chart, drawn, and left by a key at once (the reading of the description, the
// miniature, the texts and the chart). The settings screen: opened with the
// shipped card sets and left at once, and the same with 20 arrow presses; the
// difference over 20 is what one press costs (the label and preview redrawn).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "catalog.h"
#include "details.h"
#include "manager_state.h"
#include "memory_backend.h"
#include "screen.h"
#include "settings_screen.h"
#include "statistics.h"

namespace {

namespace fs = std::filesystem;

const fs::path folder = fs::temp_directory_path() / ("manager_screens_bench_" + std::to_string(::getpid()));

void prepare() {
    fs::create_directories(folder / "benutzer" / "bench");
    fs::create_directories(folder / "spiele");
    fs::copy_file(STAGE_DIR "/spiele/spinne.xml", folder / "spiele" / "spinne.xml",
                  fs::copy_options::overwrite_existing);
    if (!fs::exists(folder / "karten")) fs::create_directory_symlink(STAGE_DIR "/karten", folder / "karten");
    fs::current_path(folder);
    plat::memory::reset();
    plat::openScreen(800, 600, 37);
    plat::setDrawColour(0xFFFFFF);
    resetManagerState();
    libraryPalette = managerPalette;
    placeManagerButtons();
    manager.dataPath = folder.string() + "/";
    manager.userName = "bench";
    manager.engineRevision = managerRevision;
}

// Script stamps from the present virtual time on.
void script(const std::string& events) {
    const long now = long(plat::memory::virtualMs()) + 1;
    std::string shifted;
    size_t at = 0;
    while (at < events.size()) {
        const size_t end = events.find('\n', at);
        const std::string line = events.substr(at, end - at);
        const size_t blank = line.find(' ');
        shifted += std::to_string(now + std::stol(line.substr(0, blank))) + line.substr(blank) + "\n";
        at = end + 1;
    }
    plat::memory::loadScript(shifted);
}

void BM_DetailsViewLargestDescription(benchmark::State& state) {
    prepare();
    scanCatalog();
    CatalogEntry& entry = manager.installedEntries.at(0);
    for (int slot = 1; slot <= 25; ++slot) entry.statistics->history[1][size_t(slot)] = 10 + slot * 3;
    entry.statistics->losses[1] = 30;
    entry.statistics->totalPoints[1] = 900;
    entry.overallAverage = 40;
    for (auto _ : state) {
        script("1 key x\n");
        benchmark::DoNotOptimize(showDetails(entry));
    }
}
BENCHMARK(BM_DetailsViewLargestDescription)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SettingsScreenPresses(benchmark::State& state) {
    prepare();
    std::string events;
    for (int i = 0; i < state.range(0); ++i) {
        const int t = 10 + 300 * i;
        // Alternating size up and down: every press changes the set, back and preview.
        const char* y = "170";
        const char* x = i % 2 == 0 ? "260" : "60";
        events += std::to_string(t) + " move " + x + " " + y + "\n" + std::to_string(t + 10) + " down 1\n" +
                  std::to_string(t + 20) + " up 1\n";
    }
    events += std::to_string(20 + 300 * state.range(0)) + " key ESC\n";
    for (auto _ : state) {
        script(events);
        benchmark::DoNotOptimize(runSettingsScreen());
    }
}
BENCHMARK(BM_SettingsScreenPresses)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
