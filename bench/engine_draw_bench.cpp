// Cost of one table redraw of a full two-deck table, and of one animation step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "drawing.h"
#include "engine_state.h"
#include "memory_backend.h"
#include "screen.h"
#include "screen_button.h"
#include "two_deck_table.h"

namespace {

// The redraw itself, without its two waits for the vertical refresh.
void BM_RedrawTwoDeckTable(benchmark::State& state) {
    setUpTwoDeckTable(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        redrawTable(-1);
        benchmark::ClobberMemory();
    }
    state.counters["cards"] = 104;
}
BENCHMARK(BM_RedrawTwoDeckTable)->Arg(10)->Arg(16)->Arg(24)->Unit(benchmark::kMicrosecond);

// What the redraw spends in its two waits for the vertical refresh: on the
// memory backend each is one present of the changed page. Subtract twice this
// from the redraw to get the redraw alone.
void BM_RefreshWait(benchmark::State& state) {
    setUpTwoDeckTable(static_cast<int32_t>(state.range(0)));
    redrawTable(-1);
    // Two opposite corners: the window takes the whole page, as after a redraw.
    int32_t right = plat::screenWidth() - 1, bottom = plat::screenHeight() - 1;
    for (auto _ : state) {
        plat::drawPixel(0, 0, 0x123456);
        plat::drawPixel(right, bottom, 0x123456);
        plat::waitVerticalRefresh();
    }
}
BENCHMARK(BM_RefreshWait)->Arg(10)->Arg(16)->Arg(24)->Unit(benchmark::kMicrosecond);

// One flight step of animateMove (restore the background, save the next one,
// put the sprite, unlock and present; the 10 ms pause is virtual): a 6-card run
// across the table, less the redraw it starts with, divided by its steps.
void BM_AnimateMoveStep(benchmark::State& state) {
    setUpTwoDeckTable(16);
    for (int32_t j = 0; j < 6; ++j) engine.piles[1].cards[j].state = 0;
    CardPosition source{1, 0, engine.piles[1].cards[0]};
    // A far event keeps the virtual clock's out-of-input guard away.
    plat::memory::loadScript("2000000000 move 0 0\n");
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto start = Clock::now();
        redrawTable(-1);
        auto redrawn = Clock::now();
        double before = plat::memory::virtualMs();
        animateMove(source, 10, -1, 0, 0);
        auto done = Clock::now();
        double steps = std::round((plat::memory::virtualMs() - before) / 10.0);
        std::chrono::duration<double> flight = (done - redrawn) - (redrawn - start);
        state.SetIterationTime(flight.count() / steps);
        state.counters["steps"] = steps;
    }
}
BENCHMARK(BM_AnimateMoveStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
