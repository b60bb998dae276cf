// The user's settings file "einstellung" as both programs read it: the manager
// writes it, the engine reads it at its start. Each program takes from the
// record the values it needs.
#pragma once
#include <cstdint>
#include <string>

struct SettingsFile {
    std::string cardSet;  // line 1
    std::string cardBack; // line 2, without the back mode when it carries one
    // Line 2 ends in a blank and one character: that character read as a number.
    bool hasBackMode = false;
    int32_t backMode = 0;
    // Lines 3 to 5 as they stand (" 0" or "-1", and "&h" + hex digits); a
    // missing line is "". Each program reads them as numbers its own way.
    std::string sound;
    std::string animation;
    std::string tableColour;
};

// False, and settings untouched, when the file is missing or cannot be read;
// far beyond five short lines it is no settings file of ours.
bool readSettingsFileAt(const std::string& path, SettingsFile& settings);
