// Cost of one table redraw of a full two-deck table, and of one animation step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "drawing.h"
#include "engine_state.h"
#include "memory_backend.h"
#include "screen.h"
#include "screen_button.h"

namespace {

// A Spider-like table of 104 cards: ten fanned tableau piles and a stock.
void setUpTwoDeckTable(int32_t unit) {
    resetEngineState();
    libraryPalette = enginePalette;
    engine.unit = unit;
    engine.tableColumns = 60;
    engine.tableRows = 40;
    engine.animationOn = -1;
    int32_t u = unit;
    plat::closeScreen();
    plat::openScreen((engine.tableColumns + 4) * u, (engine.tableRows + 8) * u,
                     (engine.tableRows + 8) * u / 8);
    for (int32_t i = 0; i < 56; ++i) {
        engine.cardImages[i] = plat::createImage(4 * u, 6 * u, 0x101010u * static_cast<uint32_t>(i % 15 + 1));
        // Round corners as the real card images have them.
        for (int32_t c = 0; c < 2; ++c) {
            plat::setImagePixel(engine.cardImages[i], c, 0, plat::transparentColour);
            plat::setImagePixel(engine.cardImages[i], 4 * u - 1 - c, 0, plat::transparentColour);
        }
    }
    engine.piles.assign(12, Pile{});
    engine.pileCount = 11;
    int32_t dealt = 0;
    for (int32_t p = 1; p <= 10; ++p) {
        Pile& pile = engine.piles[p];
        pile.gridX = 1 + (p - 1) * 6;
        pile.gridY = 1;
        pile.direction = 2;
        pile.visible = 209;
        pile.outlineSlots = 0;
        pile.tightFrom = 12;
        pile.capacity = 209;
        int32_t n = p <= 4 ? 6 : 5;
        for (int32_t j = 0; j < n; ++j, ++dealt) {
            Card card{static_cast<uint8_t>(dealt % 4 + 1), static_cast<int8_t>(dealt % 13 + 2), 0, 0};
            if (j < n - 1) card.state = faceDown;
            pile.cards[j] = card;
        }
        pile.count = static_cast<uint8_t>(n);
    }
    Pile& stock = engine.piles[11];
    stock.gridX = 1;
    stock.gridY = 34;
    stock.direction = 8;
    stock.visible = 1;
    stock.outlineSlots = 0;
    stock.capacity = 209;
    stock.redeals = 2;
    for (; dealt < 104; ++dealt) {
        Card card{static_cast<uint8_t>(dealt % 4 + 1), static_cast<int8_t>(dealt % 13 + 2), faceDown, 0};
        stock.cards[stock.count++] = card;
    }
    engine.stockPile = 11;
}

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
    for (auto _ : state) {
        plat::drawPixel(0, 0, 0x123456);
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
