// Off-screen images: plain pixel rectangles in 0xRRGGBB.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

constexpr uint32_t transparentColour = 0xFF00FF;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // row by row, width * height
};

// A new image filled with fill (0xFF00FF unless told otherwise).
Image createImage(int width, int height, uint32_t fill = transparentColour);
uint32_t imagePixel(const Image& image, int x, int y); // 0 outside
void setImagePixel(Image& image, int x, int y, uint32_t colour);
// Loads a BMP file into an existing image, clipped to its size (pixels outside
// the file's area keep their colour). Path in the programs' "\" form.
bool loadBmp(const std::string& path, Image& image);
bool saveBmp(const std::string& path, const Image& image);

} // namespace plat
