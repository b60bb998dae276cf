// The staged card sets as the headless engine draws them: in every fan each card
// shows, in the strip that the next card leaves free, enough to tell it from
// every other card, and empty places stand out from dark and light tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "image.h"

namespace {

namespace fs = std::filesystem;

// The piles of the description tests/fixtures/screens/faecher.xml: grid origin,
// the step of the fan in grid directions, card count and whether it is tight
// (one unit per card) or normal (two).
struct Fan {
    int x, y, dx, dy, cards;
    bool tight;
};
constexpr Fan fans[] = {
    {1, 1, 0, 1, 13, true},   // down, tight
    {6, 1, 0, 1, 7, false},   // down
    {11, 1, 1, 0, 10, true},  // right, tight
    {11, 8, 1, 0, 6, false},  // right
    {11, 28, 0, -1, 8, true}, // up, tight
    {40, 15, -1, 0, 8, true}, // left, tight
};
constexpr int emptyPlaces[][2] = {{30, 1}, {35, 1}, {40, 1}};
constexpr int tableColumns = 46, tableRows = 34;
constexpr uint32_t darkTable = 0x006400, lightTable = 0xFFDD55;

struct Rect {
    int x0, y0, x1, y1; // in the card, x1 and y1 exclusive
};

// The part of card i of a fan that the cards after it leave free; all of the
// top card.
Rect visiblePart(const Fan& fan, int i, int u) {
    if (i == fan.cards - 1) return {0, 0, 4 * u, 6 * u};
    int strip = (fan.tight ? 1 : 2) * u;
    if (fan.dy > 0) return {0, 0, 4 * u, strip};
    if (fan.dy < 0) return {0, 6 * u - strip, 4 * u, 6 * u};
    if (fan.dx > 0) return {0, 0, strip, 6 * u};
    return {4 * u - strip, 0, 4 * u, 6 * u};
}

double channelDistance(uint32_t a, uint32_t b) {
    double sum = 0;
    for (int shift : {16, 8, 0})
        sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    return sum / (3 * 255);
}

// How far the screen at (sx, sy) differs from face over part, in pixels that
// turn from paper to black; see-through pixels of the face are left out.
double difference(const plat::Image& screen, int sx, int sy, const plat::Image& face, const Rect& part) {
    double sum = 0;
    for (int y = part.y0; y < part.y1; ++y)
        for (int x = part.x0; x < part.x1; ++x) {
            uint32_t pixel = plat::imagePixel(face, x, y);
            if (pixel != plat::transparentColour)
                sum += channelDistance(pixel, plat::imagePixel(screen, sx + x, sy + y));
        }
    return sum;
}

double luminance(uint32_t colour) {
    double sum = 0;
    const double weights[] = {0.2126, 0.7152, 0.0722};
    int i = 0;
    for (int shift : {16, 8, 0}) {
        double c = ((colour >> shift) & 0xFF) / 255.0;
        sum += weights[i++] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return sum;
}

double contrast(uint32_t a, uint32_t b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class CardScreensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("tolvern_screens_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "benutzer" / "anna");
        fs::create_directories(folder / "spiele");
        fs::copy_file(fs::path(BINARY_DIR) / "headless" / "tolvern_headless", folder / "tolvern_headless");
        fs::copy_file(fs::path(FIXTURE_DIR) / "screens" / "faecher.xml", folder / "spiele" / "faecher.xml");
        for (const char* shared : {"karten", "snd"})
            fs::create_directory_symlink(fs::path(STAGE_DIR) / shared, folder / shared);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(folder);
    }

    // The dealt table in the card set on the table colour; the game is then
    // given up through the menu at the lower right corner. The screen stays in
    // the test's folder when a test fails, to be looked at.
    plat::Image dealtTable(const std::string& set, uint32_t tableColour) {
        char colour[16];
        std::snprintf(colour, sizeof colour, "&h%X", tableColour);
        std::ofstream(folder / "benutzer" / "anna" / "einstellung") << set << "\r\n"
                                                                    << set << " 0\r\n 0\r\n 0\r\n"
                                                                    << colour << "\r\n";
        int u = std::stoi(set.substr(0, 2)) / 4;
        int width = (tableColumns + 4) * u, height = (tableRows + 8) * u;
        const fs::path shot = folder / (set + ".bmp");
        std::ofstream(folder / "script")
            << "0 move 5 5\n300 screenshot " << shot.string() << "\n400 key ESC\n"
            << "500 move " << width - 70 << " " << height - 120 << "\n"
            << "600 down 1\n650 up 1\n";
        std::string command = "cd /tmp && PLATFORM_DESKTOP=1920x1200 PLATFORM_SCRIPT='" +
                              (folder / "script").string() + "' '" + (folder / "tolvern_headless").string() +
                              "' faecher -n anna -z 7 >/dev/null 2>&1";
        int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        plat::Image screen = plat::createImage(width, height, 0);
        EXPECT_TRUE(plat::loadBmp(shot.string(), screen)) << shot;
        return screen;
    }

    std::vector<plat::Image> faces(const std::string& set, int u) {
        std::vector<plat::Image> images;
        for (const char* suit : {"herz", "kreuz", "karo", "pik"})
            for (int value = 2; value <= 14; ++value) {
                char name[16];
                std::snprintf(name, sizeof name, "%s%02d.bmp", suit, value);
                images.push_back(plat::createImage(4 * u, 6 * u, 0));
                EXPECT_TRUE(
                    plat::loadBmp((fs::path(STAGE_DIR) / "karten" / set / name).string(), images.back()));
            }
        return images;
    }

    fs::path folder;
};

// Every card of every fan is drawn as exactly one face, and what shows of it
// differs from every other face by at least what the build check asks of the
// index: a fifth of a pixel for each pixel of the unit. All 52 cards are found.
TEST_F(CardScreensTest, EveryFannedCardCanBeToldFromTheOthers) {
    for (const char* set : {"40standard", "40klassisch", "96standard", "96klassisch"}) {
        SCOPED_TRACE(set);
        int u = std::stoi(std::string(set).substr(0, 2)) / 4;
        plat::Image screen = dealtTable(set, darkTable);
        std::vector<plat::Image> images = faces(set, u);
        std::set<size_t> found;
        for (const Fan& fan : fans)
            for (int i = 0; i < fan.cards; ++i) {
                int step = (fan.tight ? 1 : 2) * i;
                int sx = (fan.x + step * fan.dx) * u, sy = (fan.y + step * fan.dy) * u;
                Rect part = visiblePart(fan, i, u);
                std::vector<size_t> exact;
                double closestOther = 1e9;
                for (size_t f = 0; f < images.size(); ++f) {
                    double d = difference(screen, sx, sy, images[f], part);
                    if (d == 0)
                        exact.push_back(f);
                    else
                        closestOther = std::min(closestOther, d);
                }
                SCOPED_TRACE("fan at " + std::to_string(fan.x) + "," + std::to_string(fan.y) + ", card " +
                             std::to_string(i));
                ASSERT_EQ(exact.size(), 1u);
                EXPECT_GE(closestOther, u / 5.0);
                found.insert(exact[0]);
            }
        EXPECT_EQ(found.size(), 52u);
    }
}

// The empty places are drawn with the set's image, see-through inside, and one
// line of their frame contrasts with the table by 3:1 or more, on a dark and on a
// light table.
TEST_F(CardScreensTest, EmptyPlacesStandOutOnDarkAndLightTables) {
    for (auto [set, table] : {std::pair{"40standard", darkTable}, std::pair{"96klassisch", lightTable},
                              std::pair{"40klassisch", lightTable}, std::pair{"96standard", darkTable}}) {
        SCOPED_TRACE(set);
        int u = std::stoi(std::string(set).substr(0, 2)) / 4;
        plat::Image screen = dealtTable(set, table);
        plat::Image empty = plat::createImage(4 * u, 6 * u, 0);
        ASSERT_TRUE(plat::loadBmp((fs::path(STAGE_DIR) / "karten" / set / "leer.bmp").string(), empty));
        for (auto [x, y] : emptyPlaces) {
            int sx = x * u, sy = y * u;
            double best = 0;
            for (int py = 0; py < 6 * u; ++py)
                for (int px = 0; px < 4 * u; ++px) {
                    uint32_t pixel = plat::imagePixel(empty, px, py);
                    uint32_t shown = plat::imagePixel(screen, sx + px, sy + py);
                    if (pixel == plat::transparentColour) continue;
                    ASSERT_EQ(shown, pixel) << px << "," << py;
                    best = std::max(best, contrast(pixel, table));
                }
            EXPECT_EQ(plat::imagePixel(screen, sx + 2 * u, sy + 3 * u), table);
            EXPECT_GE(best, 3.0);
        }
    }
}

} // namespace
