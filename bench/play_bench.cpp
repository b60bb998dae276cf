// Cost of judging one move of a long run, and of the refresh (score, hit map,
// auto-turn) with the redraw that follows every move.
#include <benchmark/benchmark.h>

#include "engine_state.h"
#include "moves.h"
#include "screen.h"
#include "table.h"
#include "two_deck_table.h"

namespace {

// A run K down to A of alternating colour on pile 1, tested onto the Pik A of
// pile 2, which takes falling runs of alternating colour (the A carries the K).
void BM_TryMoveThirteenCardRun(benchmark::State& state) {
    resetEngineState();
    engine.piles.assign(3, Pile{});
    engine.undoPiles.assign(3, Pile{});
    engine.pileCount = 2;
    for (int32_t i = 1; i <= 2; ++i) {
        Pile& pile = engine.piles[i];
        pile.id = i == 1 ? " r1 " : " r2 ";
        pile.capacity = 209;
        pile.startSuit = -1;
        pile.suitRule = "wechsel";
        pile.valueRule = "ab";
    }
    Pile& source = engine.piles[1];
    source.cards[source.count++] = Card{2, 9, faceDown, 0};
    for (int32_t value = 13; value >= 1; --value) {
        uint8_t suit = value % 2 == 1 ? 1 : 2; // Herz on the odd values, Kreuz on the even
        source.cards[source.count++] = Card{suit, static_cast<int8_t>(value == 1 ? 14 : value), 0, 0};
    }
    engine.piles[2].cards[engine.piles[2].count++] = Card{4, 14, 0, 0};
    int32_t result = 0;
    for (auto _ : state) {
        CardPosition from{1, 1, source.cards[1]};
        CardPosition onto{2, 0, engine.piles[2].cards[0]};
        result = checkMove(from, onto);
        benchmark::DoNotOptimize(result);
    }
    if (result != -1) state.SkipWithError("the run was refused");
    state.counters["cards"] = 13;
}
BENCHMARK(BM_TryMoveThirteenCardRun)->Unit(benchmark::kMicrosecond);

// The Spider-like table with what a real description adds: a card-count score
// and a run score on every pile, and the stock's taking lock naming the ten
// tableau piles.
void addScoresAndLocks() {
    for (int32_t p = 1; p <= 11; ++p) {
        Pile& pile = engine.piles[p];
        pile.id = " r" + std::to_string(p) + " ";
        pile.startSuit = -1;
        pile.suitRule = "gleich";
        pile.valueRule = "ab";
        pile.scoreList = appendRuleItem(pile.scoreList, kindScore, "0", "1", "kartenzahl", "");
        pile.scoreList = appendRuleItem(pile.scoreList, kindScore, "-15", "0.5", "folge", " ");
    }
    Pile& stock = engine.piles[11];
    stock.lockList = appendRuleItem(stock.lockList, kindLock, " l ", " r1 r2 r3 r4 r5 r6 r7 r8 r9 r10 ", "",
                                    std::to_string(16 | 1));
}

// refreshTable and the redraw after it; subtract twice BM_RefreshWait of
// engine_draw_bench for the two waits for the vertical refresh.
void BM_RefreshTwoDeckTable(benchmark::State& state) {
    setUpTwoDeckTable(static_cast<int32_t>(state.range(0)));
    addScoresAndLocks();
    for (auto _ : state) {
        refreshTable();
        redrawTable(0);
        benchmark::ClobberMemory();
    }
    state.counters["cards"] = 104;
}
BENCHMARK(BM_RefreshTwoDeckTable)->Arg(16)->Unit(benchmark::kMicrosecond);

// refreshTable alone: score, hit map and auto-turn.
void BM_RefreshTwoDeckTableWithoutRedraw(benchmark::State& state) {
    setUpTwoDeckTable(16);
    addScoresAndLocks();
    for (auto _ : state) {
        refreshTable();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RefreshTwoDeckTableWithoutRedraw)->Unit(benchmark::kMicrosecond);

} // namespace
