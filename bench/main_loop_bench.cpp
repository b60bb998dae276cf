// Cost of one idle round of the engine's main loop: a mouse read, a key read and
// the 1 ms pause, on the memory backend (the pause itself is virtual, so this is
// the CPU the round spends). A second of idling is at most 1000 such rounds, so
// the CPU time per idle second is about 1000 times the time of one round.
#include <benchmark/benchmark.h>

#include "engine_state.h"
#include "main_loop.h"
#include "memory_backend.h"
#include "screen.h"
#include "screen_button.h"

namespace {

void BM_IdleRound(benchmark::State& state) {
    resetEngineState();
    libraryPalette = enginePalette;
    plat::memory::reset();
    // A far-away last event keeps the script alive for the whole run, also when idle
    // rounds wait up to ten virtual seconds each.
    plat::memory::loadScript("0 move 100 100\n1000000000000000 move 100 100\n");
    plat::openScreen(340, 280, 35);
    engine.piles.assign(2, Pile{});
    for (auto _ : state) mainLoopRound();
    plat::memory::reset();
}
BENCHMARK(BM_IdleRound);

} // namespace
