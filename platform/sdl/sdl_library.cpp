#include "sdl_library.h"

#include <dlfcn.h>

#include <cstdio>

namespace plat {

#define PLAT_SDL_POINTER(name) decltype(&::name) name = nullptr;
PLAT_SDL_FUNCTIONS(PLAT_SDL_POINTER)
#undef PLAT_SDL_POINTER

namespace {

// The runtime library of the SDL2 version the programs are built against.
constexpr const char* sdlLibrary = "libSDL2-2.0.so.0";

bool loadAll(void* library) {
    bool complete = true;
#define PLAT_SDL_LOOKUP(name)                                                                                \
    name = reinterpret_cast<decltype(name)>(dlsym(library, #name));                                          \
    if (!name) {                                                                                             \
        std::fprintf(stderr, "%s lacks %s\n", sdlLibrary, #name);                                            \
        complete = false;                                                                                    \
    }
    PLAT_SDL_FUNCTIONS(PLAT_SDL_LOOKUP)
#undef PLAT_SDL_LOOKUP
    return complete;
}

} // namespace

bool loadSdl() {
    static const bool loaded = [] {
        // SDL2 binds its own symbols at once; the libraries it brings along bind
        // theirs at their first call, as they would for a program linked with them.
        void* library = dlopen(sdlLibrary, RTLD_LAZY | RTLD_LOCAL);
        if (!library) {
            std::fprintf(stderr, "cannot load SDL2: %s\n", dlerror());
            return false;
        }
        return loadAll(library);
    }();
    return loaded;
}

} // namespace plat
