/*
 * Tests the platform BMP reader and writer against files built byte by byte. put appends
 * little-endian fields, and bmpFile uses it to assemble a 54-byte header and padded rows from a
 * colour function, while one test builds a version 4 header with channel masks by hand. The checks
 * cover both row orders, 24 and 32 bits, clipping to the target image, failing input leaving the
 * image as it was, a save and load round trip, screenshots of the visible page, and paths written
 * with backslashes.
 */
#include "platform_fixture.h"

#include <fstream>

#include "files.h"
#include "image.h"

using namespace plat;

using BmpTest = PlatformTest;

namespace {

// Appends the low size bytes of value, least significant first; put(b, 54, 4) adds 0x36, 0, 0, 0.
void put(std::string& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += char(value >> (8 * i) & 0xFF);
}

// A BMP file written by hand: bottom-up unless topDown, pixel (x, y) = colour(x, y).
std::string bmpFile(int width, int height, int bits, bool topDown, uint32_t (*colour)(int, int)) {
    // Each row is padded up to a multiple of four bytes: width 5 at 24 bits is 15 bytes, which
    // becomes 16.
    int stride = (width * bits / 8 + 3) & ~3;
    std::string bytes = "BM";
    put(bytes, 54 + stride * height, 4);
    put(bytes, 0, 4);
    put(bytes, 54, 4);
    put(bytes, 40, 4);
    put(bytes, width, 4);
    // A negative height marks rows stored top row first.
    put(bytes, topDown ? -height : height, 4);
    put(bytes, 1, 2);
    put(bytes, bits, 2);
    put(bytes, 0, 4);
    put(bytes, stride * height, 4);
    bytes.append(16, '\0'); // resolution and palette counts
    for (int row = 0; row < height; ++row) {
        // A bottom-up file stores the image's last row first.
        int y = topDown ? row : height - 1 - row;
        std::string line;
        // Each pixel is its low bits/8 bytes, blue first; at 32 bits the fourth byte is the
        // colour's top byte, which is 0 here.
        for (int x = 0; x < width; ++x) put(line, colour(x, y), bits / 8);
        line.resize(stride, '\0');
        bytes += line;
    }
    return bytes;
}

uint32_t gradient(int x, int y) {
    // Gives each pixel a distinct colour; (2, 1) gives 0x200107.
    return uint32_t(x * 0x100000 + y * 0x000100 + 0x07);
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST_F(BmpTest, LoadsTwentyFourAndThirtyTwoBitFilesBothWaysUp) {
    struct Case {
        int bits;
        bool topDown;
    } cases[] = {{24, false}, {24, true}, {32, false}, {32, true}};
    for (const auto& c : cases) {
        writeFile(path("a.bmp"), bmpFile(5, 3, c.bits, c.topDown, gradient));
        Image image = createImage(5, 3, 0);
        ASSERT_TRUE(loadBmp(path("a.bmp"), image)) << c.bits;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(imagePixel(image, x, y), gradient(x, y)) << c.bits << " " << x << "," << y;
    }
}

// As image tools write 32 bits: a version 4 header with channel masks, here
// red in the low byte to show that the masks are followed.
TEST_F(BmpTest, LoadsThirtyTwoBitFilesWithChannelMasks) {
    std::string bytes = "BM";
    // File size: 14-byte file header, 108-byte version 4 header, and 8 bytes for the two 32-bit
    // pixels.
    put(bytes, 14 + 108 + 8, 4);
    put(bytes, 0, 4);
    put(bytes, 14 + 108, 4);
    put(bytes, 108, 4);
    put(bytes, 2, 4);
    put(bytes, 1, 4);
    put(bytes, 1, 2);
    put(bytes, 32, 2);
    // Compression 3 means the channel masks at the end of the header decide where each colour
    // lies.
    put(bytes, 3, 4);
    put(bytes, 8, 4);
    bytes.append(16, '\0');
    put(bytes, 0x000000FF, 4); // red
    put(bytes, 0x0000FF00, 4); // green
    put(bytes, 0x00FF0000, 4); // blue
    put(bytes, 0xFF000000, 4); // alpha
    // Pads the header to its full 108 bytes after the masks.
    bytes.resize(14 + 108, '\0');
    put(bytes, 0xFF332211, 4); // red 0x11, green 0x22, blue 0x33
    // With red taken from the low byte, 0xFF there is full red.
    put(bytes, 0x000000FF, 4);
    writeFile(path("masks.bmp"), bytes);
    Image image = createImage(2, 1, 0);
    ASSERT_TRUE(loadBmp(path("masks.bmp"), image));
    EXPECT_EQ(imagePixel(image, 0, 0), 0x112233u);
    EXPECT_EQ(imagePixel(image, 1, 0), 0xFF0000u);
}

TEST_F(BmpTest, LoadingClipsToTheImage) {
    // A file larger than the image is cut to the image's top-left part.
    writeFile(path("big.bmp"), bmpFile(6, 4, 24, false, gradient));
    Image small = createImage(3, 2, 0);
    ASSERT_TRUE(loadBmp(path("big.bmp"), small));
    EXPECT_EQ(imagePixel(small, 2, 1), gradient(2, 1));

    writeFile(path("small.bmp"), bmpFile(2, 2, 24, false, gradient));
    // A file smaller than the image leaves the rest of the image untouched.
    Image big = createImage(4, 4, 0xABCDEF);
    ASSERT_TRUE(loadBmp(path("small.bmp"), big));
    EXPECT_EQ(imagePixel(big, 1, 1), gradient(1, 1));
    EXPECT_EQ(imagePixel(big, 2, 1), 0xABCDEFu); // outside the file's area
    EXPECT_EQ(imagePixel(big, 0, 3), 0xABCDEFu);
}

TEST_F(BmpTest, MissingOrBrokenFilesFailAndLeaveTheImage) {
    Image image = createImage(2, 2, 0x123456);
    EXPECT_FALSE(loadBmp(path("none.bmp"), image));
    std::string cut = bmpFile(4, 4, 24, false, gradient);
    writeFile(path("cut.bmp"), cut.substr(0, cut.size() - 10)); // rows missing
    EXPECT_FALSE(loadBmp(path("cut.bmp"), image));
    std::string huge = bmpFile(1, 1, 24, false, gradient);
    // Byte 19 is the high byte of the width's low half, so the width jumps from 1 to tens of
    // thousands.
    huge[19] = 0x7F; // width beyond any sane image
    writeFile(path("huge.bmp"), huge);
    EXPECT_FALSE(loadBmp(path("huge.bmp"), image));
    writeFile(path("text.bmp"), "no picture");
    EXPECT_FALSE(loadBmp(path("text.bmp"), image));
    // None of the failed loads changed the image.
    EXPECT_EQ(imagePixel(image, 1, 1), 0x123456u);
}

TEST_F(BmpTest, SavedImagesLoadBackTheSame) {
    Image image = createImage(7, 3, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) setImagePixel(image, x, y, gradient(x, y));
    ASSERT_TRUE(saveBmp(path("saved.bmp"), image));
    Image back = createImage(7, 3, 0);
    ASSERT_TRUE(loadBmp(path("saved.bmp"), back));
    EXPECT_EQ(back.pixels, image.pixels);
}

TEST_F(BmpTest, TheVisiblePageSavesAsAScreenshot) {
    // Drawing goes to page 1, which is then made visible, so the screenshot has to take the
    // visible page.
    openScreen(10, 8, 1);
    setWorkPage(1);
    fillBox(0, 0, 9, 7, 0x445566);
    setVisiblePage(1);
    ASSERT_TRUE(saveScreenBmp(path("shot.bmp")));
    Image shot = createImage(10, 8, 0);
    ASSERT_TRUE(loadBmp(path("shot.bmp"), shot));
    EXPECT_EQ(imagePixel(shot, 9, 7), 0x445566u);
}

TEST_F(BmpTest, PathsUseBackslashes) {
    std::filesystem::create_directories(folder / "karten");
    writeFile(path("karten/leer.bmp"), bmpFile(1, 1, 24, false, gradient));
    Image image = createImage(1, 1, 0);
    // A path written with backslashes still finds the file stored under karten.
    EXPECT_TRUE(loadBmp(folder.string() + "\\karten\\leer.bmp", image));
    EXPECT_EQ(imagePixel(image, 0, 0), gradient(0, 0));
}
