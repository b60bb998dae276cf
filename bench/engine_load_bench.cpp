// Cost of reading and dealing each shipped description, as game start does it:
// the root in file mode, the content converted, then the loader.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_state.h"
#include "loader.h"
#include "main_loop.h"
#include "random.h"
#include "text_convert.h"
#include "xml_reader.h"

namespace {

std::vector<std::filesystem::path> shippedDescriptions() {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(STAGE_DIR "/spiele", error))
        if (entry.path().extension() == ".xml") found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

void loadAndDeal(const std::string& path, double seed) {
    createBuiltInTemplates();
    engine.ruleSetNumber = 1; // as the manager passes it: no rule-set prompt
    plat::seedRandom(seed);
    XmlFile* file = openXmlFile(path);
    XmlElement root = parseXmlElement("", file);
    closeXmlFile(file);
    convertUmlauts(root.content, 0);
    loadDescription(root.content, "");
}

// Each start loads one description into a fresh engine (letting go of the last
// one's tables is timed too).
void BM_LoadAndDeal(benchmark::State& state, const std::filesystem::path& description) {
    double seed = 1;
    for (auto _ : state) {
        resetEngineState();
        loadAndDeal(description.string(), seed++);
        benchmark::DoNotOptimize(engine.pileCount);
    }
    state.SetLabel(std::to_string(engine.pileCount) + " piles");
}

const bool registered = [] {
    for (const auto& description : shippedDescriptions())
        benchmark::RegisterBenchmark(("BM_LoadAndDeal/" + description.filename().string()).c_str(),
                                     BM_LoadAndDeal, description)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
