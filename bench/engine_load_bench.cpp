// Cost of reading and dealing the largest shipped description, as game start
// does it: the root in file mode, the content converted, then the loader.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine_state.h"
#include "loader.h"
#include "main_loop.h"
#include "random.h"
#include "text_convert.h"
#include "xml_reader.h"

namespace {

std::filesystem::path largestDescription() {
    std::filesystem::path largest;
    std::uintmax_t largestSize = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(STAGE_DIR "/spiele", error)) {
        if (entry.path().extension() != ".xml") continue;
        std::uintmax_t size = entry.file_size(error);
        if (!error && size > largestSize) {
            largest = entry.path();
            largestSize = size;
        }
    }
    return largest;
}

void loadAndDeal(const std::string& path, double seed) {
    resetEngineState();
    createBuiltInTemplates();
    engine.ruleSetNumber = 1; // as the manager passes it: no rule-set prompt
    plat::seedRandom(seed);
    XmlFile* file = openXmlFile(path);
    XmlElement root = parseXmlElement("", file);
    closeXmlFile(file);
    convertUmlauts(root.content, 0);
    loadDescription(root.content, "");
}

void BM_LoadAndDealLargestDescription(benchmark::State& state) {
    std::filesystem::path description = largestDescription();
    if (description.empty()) {
        state.SkipWithError("no description in " STAGE_DIR "/spiele");
        return;
    }
    double seed = 1;
    for (auto _ : state) {
        loadAndDeal(description.string(), seed++);
        benchmark::DoNotOptimize(engine.pileCount);
    }
    state.SetLabel(description.filename().string() + ", " + std::to_string(engine.pileCount) + " piles");
}
BENCHMARK(BM_LoadAndDealLargestDescription)->Unit(benchmark::kMicrosecond);

} // namespace
