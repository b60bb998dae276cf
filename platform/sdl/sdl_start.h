// What every start of an SDL subsystem needs first, video and audio alike, and
// the watch on the window system's connection.
#pragma once
#include "sdl_library.h"

namespace plat::sdl {

// Keeps SDL's own SIGINT and SIGTERM handlers out: they would turn a signal into
// a close request that waits for the player's answer. Call before any
// SDL_Init or SDL_InitSubSystem.
void prepareSdlStart();

// After the video subsystem has started: a lost connection to the X server ends
// the program through plat::endOnLostDisplay instead of Xlib's exit, whose
// exit handlers would wait on the dead connection for ever.
void watchDisplayConnection();

// True once the connection is gone: nothing may call into SDL's video any more.
bool displayLost();

// The program's window, whose destruction by another client ends the program as
// a lost connection does; nullptr before the program destroys it itself.
void watchWindow(SDL_Window* window);
// A window-system event SDL passed on: the window's destruction is noted.
void noteSystemEvent(const SDL_SysWMmsg* message);
// Ends the program through plat::endOnLostDisplay once the window is destroyed;
// called where the program polls, never from inside the window system's library.
void endIfWindowDestroyed();

// SDL_Quit at exit, unless the display is lost.
void quitSdlAtExit();

} // namespace plat::sdl
