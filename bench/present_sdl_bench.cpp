// What showing the screen costs in a real SDL window: one full frame of the
// manager's window and of the largest engine window, and the CPU time the
// engine's idle main loop (mouse, key, 1 ms pause) burns per second.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>

#include "clock.h"
#include "input.h"
#include "screen.h"

namespace {

double seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

bool openWindow(benchmark::State& state, int width, int height, int rows) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no X display");
        return false;
    }
    if (!plat::openScreen(width, height, rows)) {
        state.SkipWithError("no window");
        return false;
    }
    plat::clearScreen(0x206020);
    plat::presentIfChanged();
    return true;
}

// A shown page drawn over whole, and one where only a card-sized rectangle
// (96 x 144, a card at unit 24) changed: only the changed part goes to the window.
void presentChange(benchmark::State& state, bool wholePage) {
    int width = int(state.range(0));
    int height = int(state.range(1));
    if (!openWindow(state, width, height, int(state.range(2)))) return;
    int w = wholePage ? width : 96, h = wholePage ? height : 144;
    uint32_t colour = 0;
    for (auto _ : state) {
        plat::fillBox(0, 0, w - 1, h - 1, ++colour & 0xFFFFFF);
        plat::presentIfChanged();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * int64_t(w) * h * 4);
    plat::closeScreen();
}

void presentFullPage(benchmark::State& state) {
    presentChange(state, true);
}
void presentCardSizedChange(benchmark::State& state) {
    presentChange(state, false);
}

// Manager 800 x 600 (37 rows); engine (120 + 4) x 16 by (60 + 8) x 16 (8x8 cells: 136 rows).
BENCHMARK(presentFullPage)->Args({800, 600, 37})->Args({1984, 1088, 136})->Unit(benchmark::kMicrosecond);
BENCHMARK(presentCardSizedChange)->Args({1984, 1088, 136})->Unit(benchmark::kMicrosecond);

// Idle rounds for two seconds; the counters give the process CPU time per second of idling.
void idleMainLoopRound(benchmark::State& state) {
    if (!openWindow(state, 1984, 1088, 136)) return;
    constexpr double idleSeconds = 2.0;
    double rounds = 0, cpu = 0, wall = 0;
    for (auto _ : state) {
        double wallStart = seconds(CLOCK_MONOTONIC);
        double cpuStart = seconds(CLOCK_PROCESS_CPUTIME_ID);
        while (seconds(CLOCK_MONOTONIC) - wallStart < idleSeconds) {
            benchmark::DoNotOptimize(plat::getMouse());
            benchmark::DoNotOptimize(plat::inkey());
            plat::sleepMs(1);
            ++rounds;
        }
        cpu += seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
        wall += seconds(CLOCK_MONOTONIC) - wallStart;
    }
    state.counters["rounds_per_s"] = rounds / wall;
    state.counters["cpu_ms_per_idle_s"] = 1000.0 * cpu / wall;
    state.counters["cpu_us_per_round"] = 1e6 * cpu / rounds;
    plat::closeScreen();
}

BENCHMARK(idleMainLoopRound)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
