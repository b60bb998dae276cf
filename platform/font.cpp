/*
 * Returns a character's glyph rows from the 8x16 or 8x8 font table.
 */
#include "font.h"

#include "cp437_fonts.h"

namespace plat::font {

const unsigned char* glyph(unsigned char code, int height) {
    // Any height other than 16 gets the 8x8 table.
    return height == 16 ? cp437Font8x16[code] : cp437Font8x8[code];
}

} // namespace plat::font
