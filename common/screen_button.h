// Rectangular push buttons and text labels, and the library palette that every
// drawing of the common library takes.
#pragma once
#include <cstdint>
#include <string>

struct ScreenButton {
    int32_t x = -1;
    int32_t y = -1;
    int32_t width = 0;
    int32_t height = 0; // 0 or less: a text label
    int32_t doubleFrame = 1;
    std::string caption;
};

enum ButtonStyle : int32_t { styleNormal = 0, stylePressed = 1, styleMarked = 2, styleDisabled = 3 };

struct LibraryPalette {
    uint32_t backgroundColour;
    uint32_t foregroundColour;
    uint32_t lightColour;
    uint32_t darkColour;
    uint32_t panelColour;
};
inline constexpr LibraryPalette enginePalette{0xFFDD55, 0x000000, 0xAAAAAA, 0x555555, 0x222222};
inline constexpr LibraryPalette managerPalette{0x000000, 0xFFFFFF, 0xBBBBBB, 0x555555, 0x222222};
// Each program sets this at its start; the engine then replaces backgroundColour
// by the player's table colour.
extern LibraryPalette libraryPalette;

ScreenButton resetScreenButton();
ScreenButton setScreenButton(int32_t x, int32_t y, int32_t width, int32_t height, int32_t doubleFrame,
                             const std::string& caption);
int32_t hitScreenButton(const ScreenButton& button, int32_t px, int32_t py);
void drawScreenButton(const ScreenButton& button, int32_t style);
