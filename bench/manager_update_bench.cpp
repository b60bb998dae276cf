// An update fetch plus the installation of 40 new descriptions (copies of the
// largest shipped one) from a plain HTTP server on 127.0.0.1 port 80, with the
// questions answered by scripted keys. Needs the right to listen on port 80;
// without it the benchmark says so and skips.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "manager_state.h"
#include "memory_backend.h"
#include "online_update.h"
#include "screen.h"

namespace {

namespace fs = std::filesystem;

// Named by process id so that concurrent runs do not share files; the benchmark removes the whole
// tree when it ends.
const fs::path folder = fs::temp_directory_path() / ("manager_update_bench_" + std::to_string(::getpid()));
constexpr int patiences = 40;

// True only if a TCP connect to loopback port 80 succeeds; the socket is closed either way.
bool port80Answers() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(80);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// Rebuilds the tree, lays out the served folder from 40 copies, then forks the server and polls up
// to 200 times at 50 ms (about 10 s). Returns -1 if the layout step fails, and otherwise the
// child's pid, even if the port never answered.
pid_t startServer() {
    fs::remove_all(folder);
    fs::create_directories(folder / "source");
    for (int i = 0; i < patiences; ++i)
        fs::copy_file(STAGE_DIR "/spiele/spinne.xml", folder / "source" / ("p" + std::to_string(i) + ".xml"));
    const std::string layout = "python3 '" FIXTURE_DIR "/../../scripts/update_server_layout.py' '" +
                               (folder / "source").string() + "' '" + (folder / "www").string() + "'";
    if (std::system(layout.c_str()) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        // Keeps the server's request log off the benchmark's output.
        freopen("/dev/null", "w", stderr);
        execlp("python3", "python3", "-m", "http.server", "80", "--bind", "127.0.0.1", "--directory",
               (folder / "www").c_str(), static_cast<char*>(nullptr));
        // Reached only if exec fails; _exit leaves the parent's buffers and exit handlers alone.
        _exit(127);
    }
    for (int i = 0; i < 200 && !port80Answers(); ++i) usleep(50000);
    return pid;
}

void prepareManager() {
    // The data folder is wiped each round, so every round installs all 40 descriptions from
    // scratch.
    fs::remove_all(folder / "data");
    fs::create_directories(folder / "data" / "spiele");
    fs::create_directories(folder / "data" / "benutzer" / "bench");
    std::ofstream(folder / "updateserver") << "127.0.0.1\r\n";
    fs::current_path(folder);
    plat::memory::reset();
    plat::openScreen(800, 600, 37);
    plat::setDrawColour(0xFFFFFF);
    resetManagerState();
    libraryPalette = managerPalette;
    manager.dataPath = (folder / "data").string() + "/";
    manager.userName = "bench";
    // Enter for the fetch's question and for each installation's.
    std::string keys;
    // Runs from 0 through patiences, giving 41 keys: one for the fetch and one for each of the 40
    // installations, at 1, 101, … 4001 virtual ms.
    for (int i = 0; i <= patiences; ++i) keys += std::to_string(1 + 100 * i) + " key ENTER\n";
    plat::memory::loadScript(keys);
}

void BM_UpdateFetchAndInstall40(benchmark::State& state) {
    const pid_t server = startServer();
    // Also catches the -1 returned by a failed layout or fork.
    if (server <= 0 || !port80Answers()) {
        state.SkipWithError("no server on 127.0.0.1 port 80");
        if (server > 0) kill(server, SIGTERM);
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        prepareManager();
        state.ResumeTiming();
        runUpdateFetch();
        while (!manager.onlineEntries.empty()) installOnlineEntry(0);
    }
    // Counts what the last round left installed.
    state.counters["installed"] = double(manager.installedEntries.size());
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    fs::remove_all(folder);
}
BENCHMARK(BM_UpdateFetchAndInstall40)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
