// A fresh memory backend for every test, and a scratch folder.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "memory_backend.h"
#include "screen.h"

// Gives each test a reset memory backend and an empty folder of its own under the system temp
// directory, named after its suite and test.
class PlatformTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::memory::reset();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("platform_tests_" + std::string(info->test_suite_name()) + "_" + info->name());
        // Removing first clears leftovers from an earlier run that ended before TearDown.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // Reset again so backend state set by this test does not carry into the next one.
        plat::memory::reset();
        std::filesystem::remove_all(folder);
    }
    std::string path(const std::string& name) const { return (folder / name).string(); }

    std::filesystem::path folder;
};
