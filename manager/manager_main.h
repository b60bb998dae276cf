// The manager's main routine: start-up in its order, the main loop over the list
// page's actions, and the end.
#pragma once
#include <cstdint>
#include <string>

#include "process.h"

// The whole program after the socket start-up. Never returns.
[[noreturn]] void runManager();

// The engine's revision word from "tolvern -v"; 0 when it cannot be read. The
// query can run while the manager does other work: started, then finished.
bool startRevisionQuery(plat::ChildProcess& engine);
uint32_t finishRevisionQuery(plat::ChildProcess& engine);
uint32_t readEngineRevision();

// Carries out one action code of the list page; false when the program ends.
bool carryOutAction(int32_t code);

// Writes the hidden list and ends the program with exit code 0.
[[noreturn]] void endManager();
