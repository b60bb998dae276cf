// The player's hands: one step of a drag (background back, hit test, target
// marks, the drag image of a 13-card run drawn again) and auto-play of a
// finished FreeCell deal onto the foundations without animation.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "drawing.h"
#include "engine_state.h"
#include "input.h"
#include "main_loop.h"
#include "memory_backend.h"
#include "player_input.h"
#include "random.h"
#include "screen.h"
#include "table.h"
#include "two_deck_table.h"

#include "../tests/engine/engine_start_support.h"

namespace {

// Pile 1 ends in a falling run K down to A of alternating colour over a
// face-down card; the piles take such runs, pile 2 on its Pik A (which carries
// the K) and pile 3 not on its 6, so that the marker goes on and off at every
// step between the two.
void setUpRunToDrag(int32_t unit) {
    setUpTwoDeckTable(unit);
    engine.undoPiles.assign(engine.piles.size(), Pile{});
    for (int32_t p = 1; p <= engine.pileCount; ++p) {
        Pile& pile = engine.piles[p];
        pile.id = " r" + std::to_string(p) + " ";
        pile.startSuit = -1;
        pile.suitRule = "wechsel";
        pile.valueRule = "ab";
    }
    Pile& source = engine.piles[1];
    source.count = 1;
    for (int32_t value = 13; value >= 1; --value) { // Herz on the odd values, Kreuz on the even
        uint8_t suit = value % 2 == 1 ? 1 : 2;
        source.cards[source.count++] = Card{suit, static_cast<int8_t>(value == 1 ? 14 : value), 0, 0};
    }
    engine.piles[2].cards[engine.piles[2].count - 1] = Card{4, 14, 0, 0};
    engine.piles[2].cards[engine.piles[2].count - 2].state = faceDown;
    refreshTable();
    redrawTable(0);
}

// A script of the press at a point, then n pointer steps, one per millisecond,
// alternating between two points, then the release.
std::string dragSteps(int32_t x, int32_t y, int32_t n, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    long long at = static_cast<long long>(plat::memory::virtualMs()) + 1;
    std::string script = std::to_string(at - 1) + " move " + std::to_string(x) + " " + std::to_string(y) +
                         "\n" + std::to_string(at - 1) + " down 1\n";
    for (int32_t i = 0; i < n; ++i) {
        bool first = i % 2 == 0;
        script += std::to_string(at + i) + " move " + std::to_string(first ? x1 : x2) + " " +
                  std::to_string(first ? y1 : y2) + "\n";
    }
    script += std::to_string(at + n) + " up 1\n2000000000 move 0 0\n";
    return script;
}

// Per step: the whole drag divided by its steps; the pointer goes back and
// forth between a target that takes the run and one that does not.
void BM_DragStepThirteenCardRun(benchmark::State& state) {
    int32_t u = static_cast<int32_t>(state.range(0));
    plat::memory::reset();
    setUpRunToDrag(u);
    constexpr int32_t steps = 200;
    const Pile& source = engine.piles[1];
    int32_t grabX = source.gridX * u + 2 * u;
    int32_t grabY = (source.gridY + 1) * u + u / 2; // on the K, the second card of a tight fan
    int32_t onTwo = engine.piles[2].gridX * u + 2 * u;
    int32_t onThree = engine.piles[3].gridX * u + 2 * u;
    for (auto _ : state) {
        state.PauseTiming();
        plat::memory::loadScript(
            dragSteps(grabX, grabY, steps, onTwo, grabY + 6 * u, onThree, grabY + 6 * u));
        state.ResumeTiming();
        plat::getMouse(); // the press, as the main loop reads it
        double start = plat::memory::virtualMs();
        handlePress(1, grabX, grabY, "");
        if (plat::memory::virtualMs() - start < steps) state.SkipWithError("no drag took place");
    }
    if (engine.piles[1].count != 14) state.SkipWithError("the run was dropped");

    state.counters["step"] = benchmark::Counter(steps, benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_DragStepThirteenCardRun)->Arg(24)->Arg(16)->Arg(10)->Unit(benchmark::kMillisecond);

// The shipped FreeCell, every suit lying from K down to A on one row: auto-play
// lays all 52 cards, round by round, onto the foundations.
void BM_AutoPlayFinishedFreeCell(benchmark::State& state) {
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(STAGE_DIR);
    startEngineOn("freecell", 1, 0);
    std::filesystem::current_path(previous);
    plat::memory::loadScript("2000000000 move 0 0\n");
    int32_t firstRow = 0;
    for (int32_t p = 1; p <= engine.pileCount && firstRow == 0; ++p)
        if (engine.piles[p].id == " r1 ") firstRow = p;
    int32_t laid = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int32_t p = 1; p <= engine.pileCount; ++p) engine.piles[p].count = 0;
        for (int32_t suit = 1; suit <= 4; ++suit) {
            Pile& row = engine.piles[firstRow + suit - 1];
            for (int32_t value = 13; value >= 2; --value)
                row.cards[row.count++] = Card{static_cast<uint8_t>(suit), static_cast<int8_t>(value), 0, 0};
            row.cards[row.count++] = Card{static_cast<uint8_t>(suit), 14, 0, 0};
        }
        refreshTable();
        redrawTable(0);
        state.ResumeTiming();
        autoPlay();
        laid = engine.points;
    }
    if (laid != 52) state.SkipWithError("auto-play did not lay every card");
    state.counters["cards"] = 52;
}
BENCHMARK(BM_AutoPlayFinishedFreeCell)->Unit(benchmark::kMillisecond);

} // namespace
