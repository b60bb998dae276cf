// A real window of 320 x 200 (25 rows of 8x8 text) on the X display, found by
// this process's id.
#pragma once
#include <gtest/gtest.h>

#include "input.h"
#include "screen.h"
#include "x_display.h"

class SdlWindowTest : public ::testing::Test {
  protected:
    static constexpr int width = 320;
    static constexpr int height = 200;

    void SetUp() override {
        if (!xtest::haveDisplay()) GTEST_SKIP() << "no X display";
        ASSERT_TRUE(plat::openScreen(width, height, 25));
        windowId = xtest::findOwnWindow();
        ASSERT_FALSE(windowId.empty()) << "the window did not show up";
        ASSERT_TRUE(xtest::windowGeometry(windowId, window));
        ASSERT_EQ(window.width, width);
        ASSERT_EQ(window.height, height);
        while (!plat::inkey().empty()) {
        }
    }

    void TearDown() override { plat::closeScreen(); }

    // The root position of a window pixel, as xdotool wants it.
    std::string rootX(int x) const { return std::to_string(window.x + x); }
    std::string rootY(int y) const { return std::to_string(window.y + y); }

    std::string windowId;
    xtest::Geometry window;
};
