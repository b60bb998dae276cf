// The save file reader on arbitrary bytes: it must never crash, hang or
// allocate without bound, and a file it accepts must write back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine_state.h"
#include "save_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetEngineState();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (readSaveGameBytes(bytes) != -1) return 0;
    // Word 0 is the manager's and word 1 the writer's; everything after them is
    // the game, which comes back byte for byte (bytes after the end are ignored).
    std::string again = saveGameBytes();
    if (again.size() > bytes.size() || again.compare(8, std::string::npos, bytes, 8, again.size() - 8) != 0)
        __builtin_trap();
    return 0;
}
