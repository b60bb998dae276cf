// The two-page pixel screen both programs draw on. Pages live in memory; the
// backend only shows the visible page (SDL window) or keeps it for tests.
#pragma once
#include <cstdint>
#include <string>

#include "image.h"

namespace plat {

// Opens the window (or the memory screen) with two pages, both cleared to black.
// textRows fixes the text cell: cell height = height / textRows; cells of 16 or
// more pixels use the 8x16 font, smaller ones the 8x8 font.
// Working and visible page start as page 0. Returns false when no window opens.
bool openScreen(int width, int height, int textRows);
void closeScreen();
bool screenIsOpen();
int screenWidth();
int screenHeight();
int textRows();
int cellHeight(); // screenHeight() / textRows()

// Size of the desktop in pixels; readable before a window is open.
void desktopSize(int& width, int& height);
// Loads what the first window needs (the window system's libraries) now, once a
// program knows that it will open one. Optional: openScreen and desktopSize load
// it themselves.
void prepareScreen();
// Makes the memory of the two pages of a screen of this size ahead of openScreen,
// which takes it when it opens one of that size.
void reserveScreenPages(int width, int height);
// The title is Latin-1 bytes; the backend converts it for the window system.
void setWindowTitle(const std::string& latin1Title);

// Pages 0 and 1.
void setWorkPage(int page);
void setVisiblePage(int page);
int workPage();
int visiblePage();
void copyPage(int from, int to);
// While locked the screen is not presented; unlock presents at once.
void lockScreen();
void unlockScreen();
void waitVerticalRefresh();
// Shows the visible page now if something changed (called by polls, sleeps and
// blocking operations; drawing calls it at a throttled rate).
void presentIfChanged();
// Shows the whole visible page again now: the window may hold what another
// program's window left there.
void showWholePage();

// Drawing on the working page. Coordinates outside the page are clipped.
void setDrawColour(uint32_t colour);
uint32_t drawColour();
void clearScreen(uint32_t colour);
void drawPixel(int x, int y, uint32_t colour);
uint32_t readPixel(int page, int x, int y); // 0 outside the page
// pattern: 16-bit dash mask, bit 15 first, repeating along the line.
void drawLine(int x1, int y1, int x2, int y2, uint32_t colour, uint16_t pattern = 0xFFFF);
// Continues from the end point of the last line.
void drawLineTo(int x2, int y2, uint32_t colour, uint16_t pattern = 0xFFFF);
void drawBox(int x1, int y1, int x2, int y2, uint32_t colour, uint16_t pattern = 0xFFFF);
void fillBox(int x1, int y1, int x2, int y2, uint32_t colour);
void fillCircle(int cx, int cy, int radius, uint32_t colour);

// Code page 437 text with its top left corner at a pixel; only the glyph's
// set pixels are drawn (the background shows through).
void drawText(int x, int y, const std::string& cp437Text, uint32_t colour);
// Text printed line by line at the text cursor (1-based row and column in cells),
// in the drawing colour on the working page.
void locateText(int row, int column);
void printLine(const std::string& cp437Text); // prints and moves to column 1 of the next row

// Images (see image.h) on the working page.
enum class PutMode { Opaque, Transparent, Xor };
// Transparent skips 0xFF00FF pixels.
void putImage(int x, int y, const Image& image, PutMode mode);
// Puts only the top left w x h part of an image.
void putImagePart(int x, int y, const Image& image, int w, int h, PutMode mode);
// Copies the working page rectangle between two corners (inclusive) into image,
// which is resized to fit.
void getImage(int x1, int y1, int x2, int y2, Image& image);

// Writes the visible page to a 24-bit BMP file (tests and the memory backend).
bool saveScreenBmp(const std::string& path);

} // namespace plat
