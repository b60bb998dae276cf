// The statements of a fired rule record: aenderung, lege, meldung, sound,
// warte and spielende.
#pragma once
#include <cstdint>

#include "model.h"

// What one fired record's statements share: the walk's event and positions,
// and the two flags that decide the laying sound at the record's end.
struct RuleWalk {
    int32_t event = 0;
    CardPosition& target;
    CardPosition& source;
    bool laid = false;    // a lege statement moved cards
    bool sounded = false; // a sound statement ran
};

// Runs the statement item that link points to.
void runStatement(int32_t link, RuleWalk& walk);
