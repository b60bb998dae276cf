// Off-screen images and BMP files (uncompressed 24 and 32 bits per pixel).
#include "image.h"

#include <algorithm>

#include "files.h"

namespace plat {
namespace {

// Passed to readBinaryFile as the largest file it will read. The side limit bounds the width and
// the magnitude of the height, so stride times rows stays far below the size of a size_t.
constexpr size_t maxBmpBytes = 64u << 20; // far above any card or screen image
constexpr int maxBmpSide = 16384;

// Reads size bytes starting at at, taking the last byte first so that the first byte ends up
// lowest. For example, 36 00 00 00 gives 54. The caller must make sure that at + size lies within
// bytes.
uint32_t littleEndian(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | uint8_t(bytes[at + i]);
    return value;
}

// Appends the lowest byte first. With size 3, 0x112233 becomes 33 22 11, which is the blue, green,
// red order that BMP rows use.
void putLittleEndian(std::string& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += char(value >> (8 * i) & 0xFF);
}

// Where a colour channel sits in a 32-bit pixel, from a bit mask.
struct Channel {
    int shift = 0;
    uint32_t max = 0;
};

// Shifts the mask right until its lowest set bit reaches bit 0. The shift counts the steps and max
// keeps what remains: 0x0000FF00 gives shift 8 and max 0xFF. A zero mask leaves max at 0, which
// scaled reads as an absent channel.
Channel channel(uint32_t mask) {
    Channel c;
    if (!mask) return c;
    while (!(mask & 1)) {
        mask >>= 1;
        ++c.shift;
    }
    c.max = mask;
    return c;
}

// Stretches a channel to 0..255. In a 5-bit channel (max 31), 31 gives 255 and 16 gives 16 * 255 /
// 31 = 131.
uint32_t scaled(uint32_t pixel, const Channel& c) {
    if (!c.max) return 0;
    return ((pixel >> c.shift) & c.max) * 255 / c.max;
}

} // namespace

// Negative sizes become 0, which gives an empty pixel vector. Only the low 24 bits of fill are
// stored.
Image createImage(int width, int height, uint32_t fill) {
    Image image;
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    image.pixels.assign(size_t(image.width) * image.height, fill & 0xFFFFFF);
    return image;
}

// An out-of-range read gives 0, so it cannot be told apart from a black pixel.
uint32_t imagePixel(const Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
    return image.pixels[size_t(y) * image.width + x];
}

// Writes outside the image are dropped, and only 24 bits of colour are kept.
void setImagePixel(Image& image, int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    image.pixels[size_t(y) * image.width + x] = colour & 0xFFFFFF;
}

bool loadBmp(const std::string& path, Image& image) {
    std::string bytes;
    if (!readBinaryFile(path, bytes, maxBmpBytes)) return false;
    // 54 bytes is the 14-byte file header plus the 40-byte information header.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    uint32_t dataOffset = littleEndian(bytes, 10, 4);
    uint32_t headerSize = littleEndian(bytes, 14, 4);
    int width = int32_t(littleEndian(bytes, 18, 4));
    int height = int32_t(littleEndian(bytes, 22, 4));
    int planes = littleEndian(bytes, 26, 2);
    int bits = littleEndian(bytes, 28, 2);
    uint32_t compression = littleEndian(bytes, 30, 4);
    // Only the fields of the 40-byte header are read, so a file with a larger header also passes.
    if (headerSize < 40 || planes != 1 || (bits != 24 && bits != 32)) return false;
    if (width < 1 || width > maxBmpSide || height == 0 || height < -maxBmpSide || height > maxBmpSide)
        return false;

    // These are the defaults for uncompressed data: a little-endian 32-bit pixel is already
    // 0xRRGGBB. The 24-bit path does not use them.
    Channel red{16, 255}, green{8, 255}, blue{0, 255};
    if (compression == 3 && bits == 32) { // masks follow the 40-byte header
        // The three masks need 12 bytes after offsets 14 and 40, so 66 bytes in all.
        if (bytes.size() < 14 + 40 + 12) return false;
        red = channel(littleEndian(bytes, 54, 4));
        green = channel(littleEndian(bytes, 58, 4));
        blue = channel(littleEndian(bytes, 62, 4));
    } else if (compression != 0) {
        return false;
    }

    bool topDown = height < 0;
    int rows = topDown ? -height : height;
    // Rows are padded to 4 bytes. A width of 5 at 24 bits is 15 bytes, which rounds up to 16.
    size_t stride = (size_t(width) * bits / 8 + 3) & ~size_t(3);
    // Dividing instead of multiplying stride by rows checks that every row fits after dataOffset
    // without risking overflow.
    if (dataOffset > bytes.size() || (bytes.size() - dataOffset) / stride < size_t(rows)) return false;

    // Only the overlap of the file and the image is written. A 100 x 50 file loaded into a 64 x 64
    // image fills 64 x 50 pixels.
    int copyWidth = std::min(width, image.width), copyRows = std::min(rows, image.height);
    for (int y = 0; y < copyRows; ++y) {
        // A positive height stores the bottom row first, so image row y reads file row rows - 1 -
        // y.
        size_t row = dataOffset + stride * size_t(topDown ? y : rows - 1 - y);
        for (int x = 0; x < copyWidth; ++x) {
            uint32_t colour;
            if (bits == 24) {
                // The three bytes B, G, R read little-endian give 0xRRGGBB directly.
                colour = littleEndian(bytes, row + size_t(x) * 3, 3);
            } else {
                uint32_t pixel = littleEndian(bytes, row + size_t(x) * 4, 4);
                colour = scaled(pixel, red) << 16 | scaled(pixel, green) << 8 | scaled(pixel, blue);
            }
            // This assumes pixels holds width * height entries, as createImage makes it.
            image.pixels[size_t(y) * image.width + x] = colour & 0xFFFFFF;
        }
    }
    return true;
}

bool saveBmp(const std::string& path, const Image& image) {
    // Output is always 24-bit and bottom-up, behind a 54-byte header. An empty image, or a pixel
    // vector too short for its size, writes nothing.
    if (image.width < 1 || image.height < 1 || image.pixels.size() < size_t(image.width) * image.height)
        return false;
    size_t stride = (size_t(image.width) * 3 + 3) & ~size_t(3);
    size_t dataSize = stride * image.height;
    std::string bytes = "BM";
    // The fields in header order are: file size, reserved, data offset, header size, width,
    // positive height, planes, bits, no compression, data size, resolution, and zero for both
    // colour counts.
    putLittleEndian(bytes, uint32_t(54 + dataSize), 4);
    putLittleEndian(bytes, 0, 4);
    putLittleEndian(bytes, 54, 4);
    putLittleEndian(bytes, 40, 4);
    putLittleEndian(bytes, image.width, 4);
    putLittleEndian(bytes, image.height, 4);
    putLittleEndian(bytes, 1, 2);
    putLittleEndian(bytes, 24, 2);
    putLittleEndian(bytes, 0, 4);
    putLittleEndian(bytes, uint32_t(dataSize), 4);
    putLittleEndian(bytes, 2835, 4); // 72 dpi
    putLittleEndian(bytes, 2835, 4);
    putLittleEndian(bytes, 0, 4);
    putLittleEndian(bytes, 0, 4);
    // A positive height means bottom-up, so the last row goes first, each followed by its padding.
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x)
            putLittleEndian(bytes, image.pixels[size_t(y) * image.width + x], 3);
        bytes.append(stride - size_t(image.width) * 3, '\0');
    }
    return writeBinaryFileAtomic(path, bytes);
}

} // namespace plat
