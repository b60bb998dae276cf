// The online update on arbitrary server answers: the averages, the version
// list with the version words, the descriptions it offers and their
// installation. The input holds the answers one after another, separated by
// "\0\0"; the server's requests take them in order (an exhausted input answers
// as an unreachable server does). Every answer is taken at its word; nothing
// may crash, and nothing may be written outside the data folder's two folders.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "catalog.h"
#include "fuzz_folder.h"
#include "http_client.h"
#include "manager_state.h"
#include "message_box.h"
#include "online_update.h"
#include "plain_name.h"

namespace {

std::string folder;
std::string answers;
size_t nextAnswer = 0;

std::string takeAnswer() {
    if (nextAnswer > answers.size()) return "Couldn't connect to host";
    size_t end = answers.find(std::string(2, '\0'), nextAnswer);
    if (end == std::string::npos) end = answers.size();
    std::string answer = answers.substr(nextAnswer, end - nextAnswer);
    nextAnswer = end + 2;
    return answer;
}

// Only spiele and the user's folder may hold files; a name from the server
// that reached a path elsewhere shows here.
void checkFolders() {
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string path = item.path().string();
        const std::string inside = path.substr(folder.size());
        if (inside != "spiele" && inside != "benutzer" && inside != "benutzer/anna" &&
            inside.rfind("spiele/", 0) != 0 && inside.rfind("benutzer/anna/", 0) != 0)
            __builtin_trap();
        if (inside.rfind("spiele/", 0) == 0 && inside != "spiele/schnitt" &&
            !isPlainName(item.path().stem().string()))
            __builtin_trap();
        if (item.is_regular_file()) std::filesystem::remove(item.path());
    }
}

} // namespace

// The server and the person at the screen, as the fuzzer plays them.
std::string httpGet(const std::string&, const std::string&, const std::string&) {
    return takeAnswer();
}
int32_t showMessageDialog(const std::string&, const std::string&) {
    return 1;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = makeFuzzFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetManagerState();
    manager.dataPath = folder;
    manager.userName = "anna";
    for (const char* name : {"klondike", "golf"}) {
        CatalogEntry entry;
        entry.fileName = name;
        entry.descriptionVersion = 3;
        manager.installedEntries.push_back(entry);
    }
    answers.assign(reinterpret_cast<const char*>(data), size);
    nextAnswer = 0;
    runUpdateFetch();
    for (const CatalogEntry& offered : manager.onlineEntries)
        if (!isPlainName(offered.fileName)) __builtin_trap();
    // From the last one down: an installation takes its own offer out of the
    // list and leaves the ones before it where they are.
    for (int32_t i = int32_t(manager.onlineEntries.size()) - 1; i >= 0; --i) installOnlineEntry(i);
    checkFolders();
    return 0;
}
