// Cost of walking a large description, up to the size game start accepts: the
// root read in text mode, then the loader over content made of many small
// siblings; and content full of comments, which the first step must cut.
#include <benchmark/benchmark.h>

#include <string>

#include "engine_state.h"
#include "loader.h"
#include "main_loop.h"
#include "random.h"
#include "xml_reader.h"

namespace {

// About the given number of bytes: piece repeated between head and tail.
std::string repeated(const std::string& head, const std::string& piece, const std::string& tail,
                     size_t bytes) {
    std::string text = head;
    while (text.size() + tail.size() < bytes) text += piece;
    return text + tail;
}

void loadContent(const std::string& content) {
    resetEngineState();
    createBuiltInTemplates();
    plat::seedRandom(1);
    loadDescription(content, "");
}

void BM_LoadSiblingDescription(benchmark::State& state) {
    const std::string description =
        repeated("<spiel name=\"x\">", "<ab/>", "</spiel>", static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        XmlElement root = parseXmlElement(description, nullptr);
        loadContent(root.content);
        benchmark::DoNotOptimize(engine.pileCount);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(description.size()));
}
BENCHMARK(BM_LoadSiblingDescription)
    ->Arg(64 << 10)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);

// Game start reads the root in file mode, which leaves comments after its first
// line in the content; the loader's first step cuts them all.
void BM_LoadCommentedContent(benchmark::State& state) {
    const std::string content = repeated("", "<ab/><!-- c -->", "", static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        loadContent(content);
        benchmark::DoNotOptimize(engine.pileCount);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(content.size()));
}
BENCHMARK(BM_LoadCommentedContent)
    ->Arg(64 << 10)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);

} // namespace
