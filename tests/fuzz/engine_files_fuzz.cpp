// The engine's readers of outside files on arbitrary bytes: the settings file
// and the card images' BMP loader. The first byte picks the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "command_line.h"
#include "engine_state.h"
#include "fuzz_folder.h"
#include "image.h"

namespace {

std::string folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = makeFuzzFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    resetEngineState();
    engine.dataPath = folder;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        writeFuzzFile(folder + "benutzer/anna/einstellung", bytes);
        parseOptions({"klondike", "-n", "anna"});
    } else {
        // Into an image of a card's size, as the card images are read.
        writeFuzzFile(folder + "karte.bmp", bytes);
        plat::Image image = plat::createImage(40, 60);
        plat::loadBmp(folder + "karte.bmp", image);
    }
    return 0;
}
