#pragma once
// What a call prints before it ends the process with code 0: the call runs in
// a death-test child whose standard output goes to the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

template <typename Call> std::string printedBeforeExit(const std::filesystem::path& file, Call call) {
    std::string path = file.string();
    EXPECT_EXIT(
        {
            if (std::freopen(path.c_str(), "wb", stdout) == nullptr) std::_Exit(3);
            call();
            std::_Exit(4); // the call returned instead of ending the process
        },
        ::testing::ExitedWithCode(0), "");
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
