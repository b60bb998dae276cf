// Every drawing primitive clips to the page, whatever its coordinates: a shape
// partly outside draws its inside part, one wholly outside or at the ends of
// the int range draws nothing and touches no memory beside the page (this
// table runs under AddressSanitizer too).
#include <climits>

#include "platform_fixture.h"

using namespace plat;

namespace {

constexpr int W = 40, H = 30;
constexpr uint32_t ink = 0x00FF00;

struct ClipCase {
    const char* name;
    void (*draw)();
    int inkPixels; // how many page pixels the shape covers; -1: some, not counted
};

int inkOnPage() {
    int n = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) n += readPixel(0, x, y) == ink;
    return n;
}

Image inkImage(int w, int h) {
    return createImage(w, h, ink);
}

const ClipCase cases[] = {
    {"BoxRightOfThePage", [] { fillBox(W + 5, 2, W + 20, 8, ink); }, 0},
    {"BoxBelowThePage", [] { fillBox(2, H + 1, 8, H + 9, ink); }, 0},
    {"BoxLeftAndAbove", [] { fillBox(-20, -20, -1, -1, ink); }, 0},
    {"BoxOverTheRightEdge", [] { fillBox(W - 3, 0, W + 10, 1, ink); }, 3 * 2},
    {"BoxOverTheWholePage", [] { fillBox(-100, -100, W + 100, H + 100, ink); }, W* H},
    {"BoxAtTheIntEnds", [] { fillBox(INT_MIN, INT_MIN, INT_MAX, INT_MAX, ink); }, W* H},
    {"BoxBeyondIntMax", [] { fillBox(INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX, ink); }, 0},
    {"BoxBeforeIntMin", [] { fillBox(INT_MIN, INT_MIN, INT_MIN + 1, INT_MIN + 1, ink); }, 0},
    {"OutlineAtTheIntEnds", [] { drawBox(INT_MIN, INT_MIN, INT_MAX, INT_MAX, ink); }, 0},
    {"OutlineOverTheLeftEdge", [] { drawBox(-2, 2, 2, 4, ink); }, 3 + 3 + 1},
    {"LineAcrossThePage", [] { drawLine(-10, 5, W + 10, 5, ink); }, W},
    {"LineWhollyAbove", [] { drawLine(0, -5, W, -1, ink); }, 0},
    {"LineBetweenIntEnds", [] { drawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, ink); }, -1},
    {"SteepLineFromFarAway", [] { drawLine(3, INT_MIN, 3, INT_MAX, ink); }, H},
    {"LineToIntMax", [] { drawLine(0, 0, INT_MAX, 0, ink); }, W},
    {"CircleFarOutside", [] { fillCircle(INT_MAX, INT_MIN, 5, ink); }, 0},
    {"HugeCircleCoversThePage", [] { fillCircle(W / 2, H / 2, INT_MAX, ink); }, W* H},
    {"TextAtIntMax", [] { drawText(INT_MAX - 3, INT_MAX - 3, "WWWW", ink); }, 0},
    {"TextFromIntMin", [] { drawText(INT_MIN, 0, "WWWW", ink); }, 0},
    {"TextOverTheRightEdge", [] { drawText(W - 4, 0, "WW", ink); }, -1},
    {"ImageRightOfThePage", [] { putImage(W, 0, inkImage(8, 8), PutMode::Opaque); }, 0},
    {"ImageAtIntMax", [] { putImage(INT_MAX, INT_MAX, inkImage(8, 8), PutMode::Transparent); }, 0},
    {"ImageFromIntMin", [] { putImage(INT_MIN, INT_MIN, inkImage(8, 8), PutMode::Xor); }, 0},
    {"ImageOverTheBottomEdge", [] { putImage(0, H - 2, inkImage(4, 8), PutMode::Opaque); }, 4 * 2},
    {"ImagePartOverTheTopLeft", [] { putImagePart(-2, -3, inkImage(8, 8), 5, 5, PutMode::Opaque); }, 3 * 2},
    {"PrintAtAFarCursor", [] { locateText(INT_MAX, INT_MAX), printLine("WWW"); }, 0},
};

class ClipTest : public PlatformTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipTest, DrawsOnlyItsPartOnThePage) {
    ASSERT_TRUE(openScreen(W, H, 3));
    setDrawColour(ink);
    GetParam().draw();
    int covered = inkOnPage();
    if (GetParam().inkPixels >= 0)
        EXPECT_EQ(covered, GetParam().inkPixels);
    else
        EXPECT_GT(covered, 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ClipTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlatformTest, ACopyOfARectangleFarOffThePageIsEmptyOrBlack) {
    ASSERT_TRUE(openScreen(W, H, 3));
    fillBox(0, 0, W - 1, H - 1, ink);
    Image image;
    getImage(INT_MIN, INT_MIN, INT_MAX, INT_MAX, image);
    EXPECT_EQ(image.width * image.height, 0); // no page is that large
    getImage(W - 2, -2, W + 1, 1, image);
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 4);
    EXPECT_EQ(imagePixel(image, 0, 2), ink);
    EXPECT_EQ(imagePixel(image, 1, 3), ink);
    EXPECT_EQ(imagePixel(image, 2, 2), 0u); // beside the page
    EXPECT_EQ(imagePixel(image, 0, 1), 0u); // above it
}

// A clipped far line keeps the pixels of the plain one where it crosses the page.
TEST_F(PlatformTest, AFarLineCrossesThePageWhereItsNearTwinDoes) {
    ASSERT_TRUE(openScreen(W, H, 3));
    drawLine(-300000, -100000, 300000, 100000, ink); // slope 1/3: no pixel is a tie
    std::vector<uint32_t> far;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) far.push_back(readPixel(0, x, y));
    clearScreen(0);
    drawLine(-60, -20, 60, 20, ink);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) EXPECT_EQ(readPixel(0, x, y), far[size_t(y) * W + x]) << x << "," << y;
}

} // namespace
