/*
 * Holds the single global engine state; resetting assigns a freshly built EngineState.
 */
#include "engine_state.h"

EngineState engine;

void resetEngineState() {
    engine = EngineState{};
}
