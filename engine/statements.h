// The statements of a fired rule record: aenderung, lege, meldung, sound,
// warte and spielende.
#pragma once
#include <cstdint>

#include "model.h"
#include "rules.h"

// One walk of the rule records: its event and positions, and the two flags that
// a fired record's statements set and that decide the laying sound at its end.
struct RuleWalk {
    RuleEvent event = 0;
    CardPosition& target;
    CardPosition& source;
    bool laid = false;    // a lege statement moved cards
    bool sounded = false; // a sound statement ran
};

// Runs the statement item that link points to.
void runStatement(int32_t link, RuleWalk& walk);
