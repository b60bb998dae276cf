// A private program and data folder for a fuzz target that reads real files,
// with "spiele" and the user folder "benutzer\anna".
#pragma once
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Makes the folder; returns it with a trailing "/".
inline std::string makeFuzzFolder() {
    // In memory where there is such a folder: every run writes and syncs files.
    static char name[] = "/dev/shm/fuzz-folder-XXXXXX";
    if (!std::filesystem::is_directory("/dev/shm")) std::memcpy(name, "/tmp/fuzz", 9);
    if (mkdtemp(name) == nullptr) std::abort();
    std::atexit([] { std::filesystem::remove_all(name); });
    const std::string folder = std::string(name) + "/";
    for (const char* sub : {"spiele", "benutzer", "benutzer/anna"}) {
        const std::string path = folder + sub;
        if (mkdir(path.c_str(), 0777) != 0) std::abort();
    }
    return folder;
}

inline void writeFuzzFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs read with the folder as the current folder, as a program's start makes
// its own folder current; the fuzzer's own files stay where it was started.
template <class Read> void inFolder(const std::string& folder, Read read) {
    char started[4096];
    if (getcwd(started, sizeof started) == nullptr || chdir(folder.c_str()) != 0) std::abort();
    read();
    if (chdir(started) != 0) std::abort();
}
