// The catalog scan: every description's root read in file mode and turned into
// an entry, then the sort; for 100 to 4,000 generated descriptions of the shipped
// size, and once with each patience's statistics file read as well.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "catalog.h"
#include "files.h"
#include "manager_state.h"
#include "statistics.h"

namespace {

namespace fs = std::filesystem;

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// n descriptions made from the shipped ones, each with a name of its own.
fs::path generatedLibrary(int n) {
    const fs::path folder = fs::temp_directory_path() /
                            ("manager_catalog_bench_" + std::to_string(::getpid()) + "_" + std::to_string(n));
    if (fs::exists(folder / "spiele")) return folder;
    fs::create_directories(folder / "spiele");
    fs::create_directories(folder / "benutzer" / "bench");
    std::vector<std::string> shipped;
    for (const auto& file : fs::directory_iterator(STAGE_DIR "/spiele"))
        if (file.path().extension() == ".xml") shipped.push_back(readWhole(file.path()));
    for (int i = 0; i < n; ++i) {
        std::string text = shipped[size_t(i) % shipped.size()];
        const size_t name = text.find("name=\"") + 6;
        text.insert(name, "Nr " + std::to_string((i * 7919) % n) + " ");
        std::ofstream(folder / "spiele" / ("p" + std::to_string(i) + ".xml"), std::ios::binary) << text;
    }
    return folder;
}

void scanEntries() {
    const std::string folder = manager.dataPath + "spiele\\";
    for (const std::string& name : plat::listFolder(folder + "*.xml", plat::ListFilter::Files)) {
        XmlFile* file = openXmlFile(folder + name);
        XmlElement root = parseXmlElement("", file);
        closeXmlFile(file);
        if (root.tagName != "spiel") continue;
        manager.installedEntries.push_back(readCatalogEntry(root));
        manager.installedEntries.back().fileName = name.substr(0, name.size() - 4);
    }
    sortCatalog(manager.installedEntries, 0, wholeListLast);
}

void BM_CatalogScan(benchmark::State& state) {
    const fs::path folder = generatedLibrary(int(state.range(0)));
    for (auto _ : state) {
        resetManagerState();
        manager.dataPath = folder.string() + "/";
        scanEntries();
        benchmark::DoNotOptimize(manager.installedEntries.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CatalogScan)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();

// As at start-up: with the statistics files (created by the first round).
void BM_CatalogScanWithStatistics(benchmark::State& state) {
    const fs::path folder = generatedLibrary(int(state.range(0)));
    for (auto _ : state) {
        resetManagerState();
        manager.dataPath = folder.string() + "/";
        manager.userName = "bench";
        scanCatalog();
        benchmark::DoNotOptimize(manager.installedEntries.data());
    }
}
BENCHMARK(BM_CatalogScanWithStatistics)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
