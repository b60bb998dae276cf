// A shipped description's instructions board drawn at a given unit onto a
// page twice the window's height, so that text run past the window's bottom
// shows too.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "board_menu.h"
#include "image.h"
#include "loader_test_support.h"
#include "memory_backend.h"
#include "screen.h"
#include "screen_button.h"

struct DrawnBoard {
    plat::Image page;
    int32_t windowHeight = 0;
};

// The board of the loaded description at the unit given.
inline DrawnBoard drawnBoard(int32_t unit) {
    plat::memory::reset();
    libraryPalette = enginePalette;
    engine.unit = unit;
    int32_t width = (engine.tableColumns + 4) * unit;
    int32_t height = (engine.tableRows + 8) * unit;
    DrawnBoard board{plat::createImage(width, 2 * height, 0x010203), height};
    EXPECT_TRUE(plat::openScreen(width, 2 * height, 2 * height / 8));
    const std::string shot = ::testing::TempDir() + "board_" + std::to_string(::getpid()) + ".bmp";
    EXPECT_TRUE(plat::memory::loadScript("5 screenshot " + shot + "\n10 key x\n"));
    drawBoard();
    plat::closeScreen();
    EXPECT_TRUE(plat::loadBmp(shot, board.page));
    std::remove(shot.c_str());
    return board;
}

// The lowest row of the page holding a pixel other than the given colour, -1 for none.
inline int32_t lowestRowNotIn(const plat::Image& page, uint32_t colour) {
    for (int32_t y = page.height - 1; y >= 0; --y)
        for (int32_t x = 0; x < page.width; ++x)
            if (plat::imagePixel(page, x, y) != colour) return y;
    return -1;
}
