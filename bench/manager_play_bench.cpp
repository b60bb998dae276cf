// What playPatience adds of its own around the engine: one game against a
// stand-in engine that prints a lost result at once, with the closing dialog
// answered by a waiting Esc, against the bare start, read and wait of the same
// stand-in. The difference is the manager's work between the click and the
// engine's start plus that between the result line and the dialog (recording,
// the statistics file, punktemax, drawing the dialog).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "catalog.h"
#include "manager_state.h"
#include "memory_backend.h"
#include "play.h"
#include "process.h"
#include "screen.h"

namespace {

namespace fs = std::filesystem;

const fs::path folder = fs::temp_directory_path() / ("manager_play_bench_" + std::to_string(::getpid()));

void prepare() {
    fs::create_directories(folder / "benutzer" / "bench");
    fs::create_directories(folder / "spiele");
    fs::copy_file(STAGE_DIR "/spiele/klondike.xml", folder / "spiele" / "klondike.xml",
                  fs::copy_options::overwrite_existing);
    const fs::path engine = folder / "tolvern";
    std::ofstream(engine) << "#!/bin/sh\nprintf ' 131072\\r\\n'\n";
    fs::permissions(engine, fs::perms::owner_all);
    fs::current_path(folder);
    plat::memory::reset();
    plat::openScreen(800, 600, 37);
    resetManagerState();
    manager.dataPath = folder.string() + "/";
    manager.userName = "bench";
}

void BM_StandInEngineAlone(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        plat::ChildProcess child;
        std::string line;
        plat::startProcess("tolvern", {"klondike", "-n", "bench", "-r", "1", "-z", "1000000000"}, child);
        plat::readProcessLine(child, line);
        plat::closeProcess(child);
    }
}
BENCHMARK(BM_StandInEngineAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlayPatienceOneGame(benchmark::State& state) {
    prepare();
    CatalogEntry entry;
    entry.fileName = "klondike";
    entry.ruleSetCount = 2;
    entry.ruleIds[1] = "1";
    entry.statistics->currentRuleSet = 1;
    for (auto _ : state) {
        state.PauseTiming();
        plat::memory::loadScript(std::to_string(long(plat::memory::virtualMs()) + 1) + " key ESC\n");
        state.ResumeTiming();
        playPatience(entry);
    }
}
BENCHMARK(BM_PlayPatienceOneGame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
