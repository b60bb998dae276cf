/*
 * Checks text drawing by reading the work page back: picture turns a rectangle into rows of '#'
 * and '.', and tableGlyph turns a font-table glyph into the same form, so a drawn glyph and its
 * table entry compare as plain strings. Each test opens a screen whose height and row count fix
 * cellHeight(), which picks the 8- or 16-pixel font. The printLine tests follow the text cursor
 * from row to row, through locateText and wrapping.
 */
#include "platform_fixture.h"

#include "font.h"

using namespace plat;

using TextTest = PlatformTest;

namespace {

// A pixel counts as '#' only if it equals colour exactly; any other value, a blended one included,
// reads as '.'.
std::string picture(int x0, int y0, int w, int h, uint32_t colour) {
    std::string rows;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) rows += readPixel(workPage(), x, y) == colour ? '#' : '.';
        rows += '\n';
    }
    return rows;
}

// The glyph's bits from the font table, in the same form.
std::string tableGlyph(unsigned char code, int height) {
    std::string rows;
    const unsigned char* bits = font::glyph(code, height);
    for (int y = 0; y < height; ++y) {
        // Bit 7 is the leftmost pixel: 0x80 >> x walks from bit 7 at x = 0 down to bit 0 at x = 7,
        // so a row byte of 0x6C gives ".##.##..".
        for (int x = 0; x < 8; ++x) rows += bits[y] & (0x80 >> x) ? '#' : '.';
        rows += '\n';
    }
    return rows;
}

} // namespace

TEST_F(TextTest, EveryGlyphDrawsTheFontTableBitsInBothFonts) {
    for (int rows : {10, 37}) { // 8-pixel cells, then 16-pixel cells
        memory::reset();
        // 256 glyphs of 8 pixels each fill the 2048-pixel width exactly, in one text row.
        ASSERT_TRUE(openScreen(256 * 8, 16 * rows, rows));
        int height = font::heightForCell(cellHeight());
        std::string all;
        // The string holds every byte, '\0' and those above 127 included, and glyph 0 is checked
        // like the rest, so drawText has to draw the full length.
        for (int code = 0; code < 256; ++code) all += char(code);
        clearScreen(0x000080);
        drawText(0, 3, all, 0xFFFF00);
        for (int code = 0; code < 256; ++code)
            ASSERT_EQ(picture(code * 8, 3, 8, height, 0xFFFF00), tableGlyph(code, height)) << "code " << code;
    }
}

TEST_F(TextTest, GlyphsHaveTheirCodePage437Shapes) {
    // 80 pixels over 10 rows gives 8-pixel cells.
    openScreen(64, 80, 10); // 8-pixel cells: the 8x8 font
    drawText(0, 0, "\x03\x81\x84\xe1", 0xFFFFFF);
    EXPECT_EQ(picture(0, 0, 8, 8, 0xFFFFFF), // heart
              ".##.##..\n#######.\n#######.\n#######.\n.#####..\n..###...\n...#....\n........\n");
    EXPECT_EQ(picture(8, 0, 8, 8, 0xFFFFFF), // u umlaut
              "##..##..\n........\n##..##..\n##..##..\n##..##..\n##..##..\n.###.##.\n........\n");
    EXPECT_EQ(picture(16, 0, 8, 8, 0xFFFFFF), // a umlaut
              "##...##.\n........\n.####...\n....##..\n.#####..\n##..##..\n.###.##.\n........\n");
    EXPECT_EQ(picture(24, 0, 8, 8, 0xFFFFFF), // sharp s
              ".####...\n##..##..\n##..##..\n##.##...\n##..##..\n##...##.\n##..##..\n........\n");
}

TEST_F(TextTest, TheTallFontHasTheSameShapes) {
    openScreen(800, 600, 37); // the manager's screen: 16-pixel cells
    ASSERT_EQ(cellHeight(), 16);
    drawText(10, 20, "\x03", 0xFFFFFF);
    EXPECT_EQ(picture(10, 20, 8, 16, 0xFFFFFF),
              "........\n........\n........\n........\n.##.##..\n#######.\n#######.\n#######.\n"
              "#######.\n.#####..\n..###...\n...#....\n........\n........\n........\n........\n");
}

TEST_F(TextTest, TheCellHeightChoosesTheFont) {
    struct Case {
        int height, rows, fontHeight;
    } cases[] = {{600, 37, 16}, {600, 38, 8}, {480, 30, 16}, {480, 60, 8}, {160, 10, 16}, {150, 10, 8}};
    for (const auto& c : cases) {
        memory::reset();
        openScreen(16, c.height, c.rows);
        drawText(0, 0, "\xdb", 0xFFFFFF); // the full block fills the whole glyph cell
        int lit = 0;
        // Twenty pixels down column 0 is more than either font's height, so the lit count is the
        // height of the full block.
        for (int y = 0; y < 20; ++y) lit += readPixel(0, 0, y) == 0xFFFFFFu;
        EXPECT_EQ(lit, c.fontHeight) << c.height << "/" << c.rows;
    }
}

TEST_F(TextTest, OnlySetPixelsAreDrawn) {
    openScreen(16, 16, 2);
    clearScreen(0x00FF00);
    drawText(0, 0, "\x03", 0xFF0000);
    // The top row of the glyph is ".##.##..", so x = 0 keeps the green background and x = 1 takes
    // the red.
    EXPECT_EQ(readPixel(0, 0, 0), 0x00FF00u);
    EXPECT_EQ(readPixel(0, 1, 0), 0xFF0000u);
}

TEST_F(TextTest, PrintLinePrintsAtTheCursorRowByRow) {
    // 160 / 10 gives 16-pixel rows; glyphs stay 8 pixels wide, so there are 20 columns.
    openScreen(160, 160, 10); // 16-pixel cells, 20 columns
    setDrawColour(0xFFFFFF);
    printLine("");
    printLine(" \xdb");
    locateText(5, 3);
    printLine("\xdb");
    printLine("\xdb");
    // (8, 15) is the last pixel line of row 1, column 2: the empty line drew nothing there, yet it
    // still moved the cursor down one row.
    EXPECT_EQ(readPixel(0, 8, 15), 0u);         // row 1 stayed empty
    EXPECT_EQ(readPixel(0, 8, 16), 0xFFFFFFu);  // row 2, column 2
    EXPECT_EQ(readPixel(0, 16, 64), 0xFFFFFFu); // row 5, column 3
    EXPECT_EQ(readPixel(0, 0, 80), 0xFFFFFFu);  // then row 6, column 1
}

TEST_F(TextTest, APrintedLineLongerThanTheRowGoesOnInTheNextRow) {
    openScreen(32, 32, 4); // 4 columns of 8x8 cells
    setDrawColour(0xFFFFFF);
    // Row 1, column 3: the first two blocks fill x 16 and 24, and the third wraps to column 1 of
    // row 2 (y 8). x = 8 in that row stays dark, and the next line starts in row 3 (y 16).
    locateText(1, 3);
    printLine(std::string(3, '\xdb'));
    printLine("\xdb");
    EXPECT_EQ(readPixel(0, 16, 0), 0xFFFFFFu);
    EXPECT_EQ(readPixel(0, 24, 0), 0xFFFFFFu);
    EXPECT_EQ(readPixel(0, 0, 8), 0xFFFFFFu); // the third block wrapped
    EXPECT_EQ(readPixel(0, 8, 8), 0u);
    EXPECT_EQ(readPixel(0, 0, 16), 0xFFFFFFu); // the next line starts below it
}
