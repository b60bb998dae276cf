// The rule walk's own work per visited record, on the memory backend where the
// 1 ms pause of every visit is virtual: a walk over 100 records that each test
// three conditions (a card, a pile attribute and the target's id) and fail at
// the last, so that only the tests run; and a walk over 100 records that do not
// answer the event. The time per record is the reported time divided by 100.
#include <benchmark/benchmark.h>

#include <string>

#include "engine_state.h"
#include "game_start.h"
#include "loader.h"
#include "main_loop.h"
#include "memory_backend.h"
#include "random.h"
#include "rules.h"
#include "screen.h"

namespace {

constexpr int recordCount = 100;

// A table of thirteen piles like Klondike's, with cards on each.
std::string table() {
    std::string text = "<karten>52</karten><feld typ='stock' id='talon' x='1' y='1'></feld>";
    for (int i = 1; i <= 12; ++i) {
        std::string id = "r" + std::to_string(i);
        text += "<feld typ='stapel' id='" + id + "' x='" + std::to_string(5 * i) +
                "' y='9'><max>frei</max><lege anz='4' quelle='talon'>frei</lege></feld>";
    }
    return text;
}

std::string records(const std::string& type) {
    std::string text;
    for (int i = 0; i < recordCount; ++i) {
        std::string pile = "r" + std::to_string(i % 12 + 1);
        text += "<aktion typ='" + type + "'>";
        text += "<bedingung tag='karte' feld='" + pile + "' karte='-1'></bedingung>";
        text += "<bedingung tag='kartenzahl' feld='" + pile + "' beziehung='groessergleich'>4</bedingung>";
        text += "<bedingung tag='id' feld='ziel'>talon</bedingung>";
        text += "<aenderung tag='var' feld='r1'>+1</aenderung></aktion>";
    }
    return text;
}

void walk(benchmark::State& state, const std::string& type) {
    resetEngineState();
    createBuiltInTemplates();
    plat::memory::reset();
    // A far-away last event keeps the script alive for the whole run.
    plat::memory::loadScript("900000000000 key x\n");
    plat::openScreen(700, 400, 50);
    plat::seedRandom(1);
    loadDescription(table() + records(type), "");
    resolveJumpTargets(engine.actionRules, engine.actionRuleCount);
    CardPosition source;
    for (auto _ : state) {
        CardPosition target{2, engine.piles[2].count - 1, {}};
        benchmark::DoNotOptimize(runRules(eventLeftButton, target, source, -1));
    }
    if (engine.piles[2].variable != 0) state.SkipWithError("a record fired");
    state.counters["per record"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * recordCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    plat::memory::reset();
}

void BM_WalkThreeConditions(benchmark::State& state) {
    walk(state, "links");
}
BENCHMARK(BM_WalkThreeConditions);

void BM_WalkRecordsThatDoNotApply(benchmark::State& state) {
    walk(state, "rechts");
}
BENCHMARK(BM_WalkRecordsThatDoNotApply);

} // namespace
