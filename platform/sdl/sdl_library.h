// SDL2 is loaded when the first window or sound needs it, or once a program
// knows it will open one (plat::prepareScreen), not when the program
// starts: an informational call ("tolvern -v", which the manager makes at every
// start of its own) then maps none of the fifty libraries SDL2 brings along.
//
// The pointers live in namespace plat under SDL's own names, so that code inside
// namespace plat calls them exactly as it would call SDL; a function missing from
// the list below is an undefined reference at link time, never a silent fallback.
#pragma once
#include <SDL.h>
#include <SDL_syswm.h>

#define PLAT_SDL_FUNCTIONS(X)                                                                                \
    X(SDL_CloseAudioDevice)                                                                                  \
    X(SDL_ConvertPixels)                                                                                     \
    X(SDL_CreateWindow)                                                                                      \
    X(SDL_DestroyWindow)                                                                                     \
    X(SDL_FreeAudioStream)                                                                                   \
    X(SDL_GetCurrentVideoDriver)                                                                             \
    X(SDL_GetDesktopDisplayMode)                                                                             \
    X(SDL_GetError)                                                                                          \
    X(SDL_GetMouseFocus)                                                                                     \
    X(SDL_GetMouseState)                                                                                     \
    X(SDL_GetWindowDisplayIndex)                                                                             \
    X(SDL_GetWindowSurface)                                                                                  \
    X(SDL_GetWindowWMInfo)                                                                                   \
    X(SDL_InitSubSystem)                                                                                     \
    X(SDL_LockSurface)                                                                                       \
    X(SDL_Log)                                                                                               \
    X(SDL_NewAudioStream)                                                                                    \
    X(SDL_OpenAudioDevice)                                                                                   \
    X(SDL_PauseAudioDevice)                                                                                  \
    X(SDL_PeepEvents)                                                                                        \
    X(SDL_PollEvent)                                                                                         \
    X(SDL_PumpEvents)                                                                                        \
    X(SDL_Quit)                                                                                              \
    X(SDL_QuitSubSystem)                                                                                     \
    X(SDL_SetHint)                                                                                           \
    X(SDL_SetWindowTitle)                                                                                    \
    X(SDL_ShowCursor)                                                                                        \
    X(SDL_StartTextInput)                                                                                    \
    X(SDL_AudioStreamAvailable)                                                                              \
    X(SDL_AudioStreamFlush)                                                                                  \
    X(SDL_AudioStreamGet)                                                                                    \
    X(SDL_AudioStreamPut)                                                                                    \
    X(SDL_UnlockSurface)                                                                                     \
    X(SDL_UpdateWindowSurfaceRects)                                                                          \
    X(SDL_WaitEventTimeout)                                                                                  \
    X(SDL_WarpMouseInWindow)

namespace plat {

#define PLAT_SDL_POINTER(name) extern decltype(&::name) name;
PLAT_SDL_FUNCTIONS(PLAT_SDL_POINTER)
#undef PLAT_SDL_POINTER

// Loads SDL2 once; false (with a message on standard error) when it cannot be had.
// Safe on any thread: a second caller waits for the first one's load.
bool loadSdl();

} // namespace plat

namespace plat::backend {

// Start-up work that waits until the window has shown its first frame (runs at
// once when it has), so that it neither delays that frame nor races SDL's own start.
void afterFirstFrame(void (*work)());

} // namespace plat::backend
