// The headless engine as the manager runs it: a program folder of its own with
// the staged descriptions, cards and sounds, a script for its input, and its
// standard output read back.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class HeadlessProgram {
  public:
    explicit HeadlessProgram(const std::string& name)
        : folder(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        namespace fs = std::filesystem;
        fs::remove_all(folder);
        fs::create_directories(folder / "benutzer");
        fs::copy_file(fs::path(BINARY_DIR) / "headless" / "tolvern_headless", folder / "tolvern_headless");
        for (const char* shared : {"spiele", "karten", "snd"})
            fs::create_directory_symlink(fs::path(STAGE_DIR) / shared, folder / shared);
    }
    ~HeadlessProgram() { std::filesystem::remove_all(folder); }

    // Plays this one description instead of the shipped ones.
    void useDescription(const std::string& name, const std::string& text) {
        std::filesystem::remove(folder / "spiele");
        std::filesystem::create_directory(folder / "spiele");
        std::ofstream(folder / "spiele" / (name + ".xml"), std::ios::binary) << text;
    }

    // Starts the engine with a script of its own name; read it with finish.
    FILE* launch(const std::string& arguments, const std::string& script,
                 const std::string& name = "script") {
        std::ofstream(folder / name) << script;
        std::string command = "cd /tmp && PLATFORM_SCRIPT='" + (folder / name).string() + "' '" +
                              (folder / "tolvern_headless").string() + "' " + arguments + " 2>/dev/null";
        return popen(command.c_str(), "r");
    }
    // Its standard output; the exit code goes to code.
    std::string finish(FILE* pipe, int& code) {
        std::string out;
        if (pipe == nullptr) return out;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        int status = pclose(pipe);
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return out;
    }
    // Runs the engine with a script; returns its standard output, exit code in code.
    std::string run(const std::string& arguments, const std::string& script, int& code) {
        return finish(launch(arguments, script), code);
    }

    std::filesystem::path folder;
};
