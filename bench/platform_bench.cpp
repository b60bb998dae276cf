// Putting card images with transparency, as a table redraw does.
#include <benchmark/benchmark.h>

#include "memory_backend.h"
#include "screen.h"

namespace {

// A card: a white face with a dark frame and transparent corners.
plat::Image card(int width, int height) {
    plat::Image image = plat::createImage(width, height, 0xFFFFFF);
    for (int x = 0; x < width; ++x) {
        plat::setImagePixel(image, x, 0, 0x333333);
        plat::setImagePixel(image, x, height - 1, 0x333333);
    }
    for (int y = 0; y < height; ++y) {
        plat::setImagePixel(image, 0, y, 0x333333);
        plat::setImagePixel(image, width - 1, y, 0x333333);
    }
    // The corners cut a stair into the frame: row 0 loses three pixels from each side, row 1 two
    // and row 2 one, six pixels per corner.
    for (int corner = 0; corner < 3; ++corner)
        for (int i = 0; i <= 2 - corner; ++i) {
            plat::setImagePixel(image, i, corner, plat::transparentColour);
            plat::setImagePixel(image, width - 1 - i, corner, plat::transparentColour);
            plat::setImagePixel(image, i, height - 1 - corner, plat::transparentColour);
            plat::setImagePixel(image, width - 1 - i, height - 1 - corner, plat::transparentColour);
        }
    return image;
}

void BM_PutHundredCards(benchmark::State& state) {
    // Resetting the memory backend before and after keeps each run of the benchmark apart from
    // earlier screens.
    plat::memory::reset();
    plat::openScreen(800, 600, 37);
    plat::setWorkPage(1); // the hidden page a redraw draws on
    plat::Image image = card(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            plat::putImage((i % 10) * 75, (i / 10) * 50, image, plat::PutMode::Transparent);
        // Reading back a pixel inside the first card makes each round produce a result that is
        // used.
        benchmark::DoNotOptimize(plat::readPixel(1, 10, 10));
    }
    state.SetItemsProcessed(state.iterations() * 100);
    plat::memory::reset();
}

} // namespace

BENCHMARK(BM_PutHundredCards)->Args({40, 60})->Args({64, 96})->Unit(benchmark::kMicrosecond);
