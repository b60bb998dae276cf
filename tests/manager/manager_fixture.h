// A fresh manager for every test: memory backend, reset state, and a data folder
// of its own (also the program folder, as without a datenpfad file).
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "manager_state.h"
#include "memory_backend.h"
#include "screen.h"
#include "screen_button.h"

// Gives each test a fresh manager: SetUp resets the memory backend and manager state, switches the
// library to the manager palette and makes an empty data folder; TearDown undoes these steps and
// restores the working folder.
class ManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::memory::reset();
        resetManagerState();
        libraryPalette = managerPalette;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id, suite and test name keep the folders of concurrent runs apart;
        // remove_all clears one left by an earlier run with the same id.
        folder =
            std::filesystem::temp_directory_path() / ("manager_tests_" + std::to_string(::getpid()) + "_" +
                                                      info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "spiele");
        std::filesystem::create_directories(folder / "benutzer");
        manager.dataPath = folder.string() + "/";
        placeManagerButtons();
        // Saved so TearDown can return to it when a test changes the working folder.
        previousFolder = std::filesystem::current_path();
    }
    void TearDown() override {
        std::filesystem::current_path(previousFolder);
        plat::memory::reset();
        libraryPalette = enginePalette;
        resetManagerState();
        std::filesystem::remove_all(folder);
    }

    void writeFile(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories((folder / name).parent_path());
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    std::string readFile(const std::string& name) {
        std::ifstream in(folder / name, std::ios::binary);
        // A missing file reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& name) { return std::filesystem::exists(folder / name); }

    // A description with the given root name attribute and children.
    static std::string description(const std::string& name, const std::string& children) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<spiel name=\"" + name +
               "\" fenster=\"30x20\">\n" + children + "</spiel>\n";
    }

    void openManagerScreen() {
        ASSERT_TRUE(plat::openScreen(800, 600, 37));
        plat::setDrawColour(0xFFFFFF);
    }
    // Script stamps count from the present virtual time.
    void script(const std::string& text) {
        std::istringstream lines(text);
        std::string shifted, rest;
        long ms;
        // Each line's stamp gets the present virtual time plus 1 added, so "10 move 1 2" at
        // virtual time 500 becomes "511 move 1 2"; reading stops at the first line without a
        // leading number.
        while (lines >> ms && std::getline(lines, rest))
            shifted += std::to_string(ms + long(plat::memory::virtualMs()) + 1) + rest + "\n";
        ASSERT_TRUE(plat::memory::loadScript(shifted));
    }

    std::filesystem::path folder;
    std::filesystem::path previousFolder;
};
