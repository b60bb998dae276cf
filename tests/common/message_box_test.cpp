#include "message_box.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "input.h"
#include "memory_backend.h"
#include "screen.h"
#include "screen_button.h"

namespace {

constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t panel = 0x222222;

uint32_t patternColour(int x, int y) {
    return static_cast<uint32_t>((x * 7919 + y * 104729) & 0xFFFFFF) | 0x010101;
}

// The manager's screen, covered with a pattern so that a restore shows pixel for pixel.
class MessageBoxTest : public ::testing::Test {
  protected:
    std::string shot =
        (std::filesystem::temp_directory_path() / ("message_box_test_" + std::to_string(::getpid()) + ".bmp"))
            .string();

    void SetUp() override {
        plat::memory::reset();
        ASSERT_TRUE(plat::openScreen(800, 600, 37));
        libraryPalette = managerPalette;
        plat::Image pattern = plat::createImage(800, 600);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) plat::setImagePixel(pattern, x, y, patternColour(x, y));
        plat::putImage(0, 0, pattern, plat::PutMode::Opaque);
        plat::setDrawColour(white);
    }
    void TearDown() override {
        libraryPalette = enginePalette;
        std::remove(shot.c_str());
        plat::memory::reset();
    }

    // The script's stamps count from now, so that every box sees its own events in time.
    int32_t show(const std::string& text, const std::string& buttons, const std::string& script) {
        std::istringstream lines(script);
        std::string shifted;
        long ms;
        std::string rest;
        while (lines >> ms && std::getline(lines, rest))
            shifted += std::to_string(ms + static_cast<long>(plat::memory::virtualMs()) + 1) + rest + "\n";
        EXPECT_TRUE(plat::memory::loadScript(shifted));
        return showMessageDialog(text, buttons);
    }
    plat::Image screenshot() {
        plat::Image image = plat::createImage(800, 600, 0);
        EXPECT_TRUE(plat::loadBmp(shot, image));
        return image;
    }
    void expectRestored() {
        int wrong = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) wrong += plat::readPixel(0, x, y) != patternColour(x, y);
        EXPECT_EQ(wrong, 0);
    }
};

// "Frage" with "Ja\nNein": o = 4, w = 114, h = 104, box at (339, 255);
// button 1 spans x 348..390, button 2 x 404..446, both y 313..336.
const std::string question = "Frage";
const std::string yesNo = "Ja\\nNein";

TEST_F(MessageBoxTest, KeysAnswer) {
    EXPECT_EQ(show(question, yesNo, "10 key ENTER\n"), 1);
    expectRestored();
    EXPECT_EQ(show(question, yesNo, "10 key ESC\n"), 2);
    EXPECT_EQ(show(question, "Eins\\nZwei\\nDrei", "10 key ESC\n"), 3);
    EXPECT_EQ(show(question, "OK", "10 key ESC\n"), 1);
    // Other keys are taken and ignored.
    EXPECT_EQ(show(question, yesNo, "10 key x\n20 key 255 H\n30 key ESC\n"), 2);
    expectRestored();
}

TEST_F(MessageBoxTest, ClickOnEachButton) {
    EXPECT_EQ(show(question, yesNo, "10 move 369 324\n20 down 1\n30 up 1\n"), 1);
    EXPECT_EQ(show(question, yesNo, "10 move 425 324\n20 down 1\n30 up 1\n"), 2);
    // Three buttons "A", "B", "C": o = 1, w = 109, x = 341; buttons at x 351, 384 and 417, 18 wide.
    const std::string abc = "A\\nB\\nC";
    EXPECT_EQ(show(question, abc, "10 move 360 324\n20 down 1\n30 up 1\n"), 1);
    EXPECT_EQ(show(question, abc, "10 move 393 324\n20 down 1\n30 up 1\n"), 2);
    EXPECT_EQ(show(question, abc, "10 move 423 324\n20 down 1\n30 up 1\n"), 3);
    expectRestored();
}

TEST_F(MessageBoxTest, ButtonEdgesDoNotCount) {
    // On the outer outline (x 348) the press falls inside the box but on no button.
    EXPECT_EQ(show(question, yesNo, "10 move 348 324\n20 down 1\n30 up 1\n40 key ESC\n"), 2);
    expectRestored();
}

TEST_F(MessageBoxTest, PressOnAButtonAndReleaseOffItKeepsWaiting) {
    const std::string script = "10 move 425 324\n20 down 1\n30 move 600 500\n40 screenshot " + shot +
                               "\n50 up 1\n60 move 369 324\n70 down 1\n80 up 1\n";
    EXPECT_EQ(show(question, yesNo, script), 1);
    plat::Image pressed = screenshot();
    EXPECT_EQ(plat::imagePixel(pressed, 409, 319), white);
    EXPECT_EQ(plat::imagePixel(pressed, 353, 319), panel); // button 1 is not pressed
    expectRestored();
}

TEST_F(MessageBoxTest, ReleasedButtonIsDrawnReleasedAgain) {
    const std::string script =
        "10 move 425 324\n20 down 1\n30 move 600 500\n40 up 1\n50 screenshot " + shot + "\n60 key ENTER\n";
    EXPECT_EQ(show(question, yesNo, script), 1);
    plat::Image released = screenshot();
    EXPECT_EQ(plat::imagePixel(released, 409, 319), panel);
    EXPECT_EQ(plat::imagePixel(released, 405, 319), white); // the inner outline is back
    EXPECT_EQ(plat::imagePixel(released, 404, 313), white);
}

TEST_F(MessageBoxTest, PressOutsideTheBoxKeepsWaiting) {
    EXPECT_EQ(
        show(question, yesNo, "10 move 10 10\n20 down 1\n30 up 1\n40 move 369 324\n50 down 1\n60 up 1\n"), 1);
    // A right or middle press is no press at all.
    EXPECT_EQ(show(question, yesNo, "10 move 425 324\n20 down 2\n30 up 2\n40 key ENTER\n"), 1);
    expectRestored();
}

TEST_F(MessageBoxTest, DragMovesTheBox) {
    const std::string script =
        "10 move 345 262\n20 down 1\n30 move 395 287\n40 move 445 312\n50 up 1\n60 screenshot " + shot +
        "\n70 move 469 374\n80 down 1\n90 up 1\n";
    EXPECT_EQ(show(question, yesNo, script), 1);
    plat::Image moved = screenshot();
    EXPECT_EQ(plat::imagePixel(moved, 439, 305), white);
    EXPECT_EQ(plat::imagePixel(moved, 437, 303), panel);
    // The old place shows what was under the box.
    EXPECT_EQ(plat::imagePixel(moved, 339, 255), patternColour(339, 255));
    EXPECT_EQ(plat::imagePixel(moved, 400, 290), patternColour(400, 290));
    expectRestored();
}

TEST_F(MessageBoxTest, DragIsClampedToTheScreen) {
    // Dragged far up left the box stops at (2, 2); its button 1 is then at x 11..53, y 60..83.
    std::string script = "10 move 345 262\n20 down 1\n30 move 0 0\n40 up 1\n50 screenshot " + shot +
                         "\n60 move 32 71\n70 down 1\n80 up 1\n";
    EXPECT_EQ(show(question, yesNo, script), 1);
    plat::Image corner = screenshot();
    EXPECT_EQ(plat::imagePixel(corner, 2, 2), white);
    EXPECT_EQ(plat::imagePixel(corner, 0, 0), panel);
    expectRestored();
    // Dragged far down right it stops at (800 - 114 + 1, 600 - 104 + 1).
    script =
        "10 move 345 262\n20 down 1\n30 move 799 599\n40 up 1\n50 screenshot " + shot + "\n60 key ENTER\n";
    EXPECT_EQ(show(question, yesNo, script), 1);
    plat::Image far = screenshot();
    EXPECT_EQ(plat::imagePixel(far, 687, 497), white);
    EXPECT_EQ(plat::imagePixel(far, 687 + 114 - 5, 497 + 104 - 5), white);
    EXPECT_EQ(plat::imagePixel(far, 798, 598), panel);
    EXPECT_EQ(plat::imagePixel(far, 799, 599), patternColour(799, 599));
    expectRestored();
}

TEST_F(MessageBoxTest, PointerLeavingTheWindowEndsTheDrag) {
    const std::string script =
        "10 move 345 262\n20 down 1\n30 leave\n40 move 445 362\n50 up 1\n60 screenshot " + shot +
        "\n70 key ENTER\n";
    EXPECT_EQ(show(question, yesNo, script), 1);
    EXPECT_EQ(plat::imagePixel(screenshot(), 339, 255), white);
    expectRestored();
}

TEST_F(MessageBoxTest, TooBigDrawsNothingAndReadsNoInput) {
    EXPECT_TRUE(plat::memory::loadScript("0 key ENTER\n"));
    EXPECT_EQ(showMessageDialog(std::string(97, 'x'), "OK"), 0);
    expectRestored();
    EXPECT_EQ(plat::inkey(), "\r");
}

struct Geometry {
    std::string text;
    std::string buttons;
    int32_t x; // -1: the box does not fit
    int32_t y;
    int32_t w;
    int32_t h;
};

// Figures of the 800 x 600 screen with 37 rows: labels are cut to 26 characters
// (80 for a single one), lines to 98, and a box must stay narrower than the screen.
const Geometry geometries[] = {
    {"a", std::string(100, 'x'), 61, 255, 670, 104},
    {"a", std::string(40, 'x') + "\\n" + std::string(40, 'y'), 163, 255, 466, 104},
    {"a", std::string(40, 'x') + "\\n" + std::string(40, 'y') + "\\ncc", 41, 255, 709, 104},
    // The third label stays uncut.
    {"a", std::string(40, 'x') + "\\n" + std::string(40, 'y') + "\\n" + std::string(30, 'z'), -1, 0, 0, 0},
    {std::string(96, 'x'), "OK", 0, 255, 792, 104},
    {std::string(120, 'x'), "OK", -1, 0, 0, 0},
    // Seven separators: five lines, the last one "e\nf\ng\nh" of ten characters.
    {"a\\nb\\nc\\nd\\ne\\nf\\ng\\nh", "OK", 344, 215, 104, 184},
    // Converted before measuring: "Zurück" counts six characters.
    {"a",
     "Ja\\nZur\xC3\xBC"
     "ck",
     323, 255, 146, 104},
};

TEST_F(MessageBoxTest, GeometryFigures) {
    for (const Geometry& g : geometries) {
        SCOPED_TRACE(g.text + " / " + g.buttons);
        if (g.x < 0) {
            EXPECT_EQ(show(g.text, g.buttons, ""), 0);
            continue;
        }
        EXPECT_EQ(show(g.text, g.buttons, "10 screenshot " + shot + "\n20 key ENTER\n"), 1);
        plat::Image box = screenshot();
        EXPECT_EQ(plat::imagePixel(box, g.x, g.y), white);
        EXPECT_EQ(plat::imagePixel(box, g.x + g.w - 5, g.y + g.h - 5), white);
        if (g.x >= 2) {
            EXPECT_EQ(plat::imagePixel(box, g.x - 2, g.y - 2), panel);
        }
        EXPECT_EQ(plat::imagePixel(box, g.x + g.w - 3, g.y + g.h - 3), panel);
        EXPECT_EQ(plat::imagePixel(box, g.x + g.w - 2, g.y + g.h - 2),
                  patternColour(g.x + g.w - 2, g.y + g.h - 2));
    }
    expectRestored();
}

TEST_F(MessageBoxTest, LinesAndLabelsAreDrawnInCodePage437) {
    // The text "ü" and the label "Zurück" are drawn as their code page 437 glyphs.
    EXPECT_EQ(show("\xC3\xBC",
                   "Zur\xC3\xBC"
                   "ck",
                   "10 screenshot " + shot + "\n20 key ENTER\n"),
              1);
    plat::Image box = screenshot();
    // One button, o = 6: w = 78, x = 357, y = 255; line 1 at (369, 267), the label at (373, 317).
    plat::memory::reset();
    ASSERT_TRUE(plat::openScreen(800, 600, 37));
    plat::drawText(369, 267, "\x81", white);
    plat::drawText(373, 317,
                   "Zur\x81"
                   "ck",
                   white);
    int glyphPixels = 0;
    for (int y = 267; y < 267 + 16; ++y)
        for (int x = 369; x < 369 + 8; ++x) {
            const bool set = plat::readPixel(0, x, y) == white;
            glyphPixels += set;
            EXPECT_EQ(plat::imagePixel(box, x, y) == white, set) << x << "," << y;
        }
    EXPECT_GT(glyphPixels, 0);
    for (int y = 317; y < 317 + 16; ++y)
        for (int x = 373; x < 373 + 48; ++x)
            EXPECT_EQ(plat::imagePixel(box, x, y) == white, plat::readPixel(0, x, y) == white)
                << x << "," << y;
}

// Whole screens of boxes as they are drawn, one fingerprint of every pixel each:
// boxes of one, two and three buttons, of one to five lines, on screens of odd
// and even sizes with both font heights, a pressed button and a moved box.
struct DrawnBox {
    const char* name;
    int32_t width;
    int32_t height;
    int32_t rows;
    std::string text;
    std::string buttons;
    std::string before; // script lines ahead of the screenshot at 100 ms
    uint64_t fingerprint;
};

const DrawnBox drawnBoxes[] = {
    {"question", 800, 600, 37, question, yesNo, "", 0x5f51a94f46692000ull},
    {"three_buttons", 800, 600, 37, "Erste Zeile\\nzweite\\ndritte", "Eins\\nZwei\\nDrei", "",
     0x49a2034d19a7a845ull},
    {"odd_screen", 801, 601, 25,
     "Gr\xC3\xBC\xC3\x9F"
     "e",
     "OK", "", 0xe07d1674cfa3a3f8ull},
    {"small_font", 640, 480, 60, "a\\nbb\\nccc\\ndddd\\neeeee\\nf", "Ja\\nNein", "", 0xdfaf5cfba03b5afeull},
    {"longest_line", 640, 480, 30, std::string(76, 'x'), "A\\nB\\nC", "", 0x428ad8870f1b64f1ull},
    {"wide_labels", 800, 600, 37, "a", "Speichern\\nVerwerfen\\nAbbrechen", "", 0x5e44f146cebdd39aull},
    {"pressed", 800, 600, 37, question, yesNo, "10 move 425 324\n20 down 1\n30 move 600 500\n",
     0x342436d5fc622a80ull},
    {"moved", 800, 600, 37, question, yesNo, "10 move 345 262\n20 down 1\n30 move 395 287\n40 up 1\n",
     0x6c8e0f5e270c6940ull},
};

uint64_t fingerprintOf(const plat::Image& image, int32_t width, int32_t height) {
    uint64_t h = 1469598103934665603ull;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            h ^= plat::imagePixel(image, x, y);
            h *= 1099511628211ull;
        }
    return h;
}

TEST_F(MessageBoxTest, DrawnBoxesStayPixelForPixel) {
    for (const DrawnBox& d : drawnBoxes) {
        SCOPED_TRACE(d.name);
        plat::memory::reset();
        ASSERT_TRUE(plat::openScreen(d.width, d.height, d.rows));
        plat::Image pattern = plat::createImage(d.width, d.height);
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x) plat::setImagePixel(pattern, x, y, patternColour(x, y));
        plat::putImage(0, 0, pattern, plat::PutMode::Opaque);
        plat::setDrawColour(white);
        std::remove(shot.c_str());
        show(d.text, d.buttons, d.before + "100 screenshot " + shot + "\n110 up 1\n120 key ENTER\n");
        plat::Image drawn = plat::createImage(d.width, d.height, 0);
        ASSERT_TRUE(plat::loadBmp(shot, drawn));
        EXPECT_EQ(fingerprintOf(drawn, d.width, d.height), d.fingerprint)
            << "0x" << std::hex << fingerprintOf(drawn, d.width, d.height);
    }
}

} // namespace
