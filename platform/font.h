// The built-in code page 437 bitmap fonts, 8 pixels wide.
#pragma once

namespace plat::font {

constexpr int glyphWidth = 8;

// Rows of the glyph for code, one byte per row, bit 7 the leftmost pixel.
// height is 16 for the tall font; any other value gives the 8x8 font.
const unsigned char* glyph(unsigned char code, int height);

// The font height a screen with this cell height uses: 16 from 16 pixels up, else 8.
inline int heightForCell(int cellHeight) {
    return cellHeight >= 16 ? 16 : 8;
}

} // namespace plat::font
