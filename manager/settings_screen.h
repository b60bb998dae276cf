// The settings screen: card set and size, card back and which of its designs
// shows, sound, animation and table colour, with a preview on the table colour;
// and the user's settings file that the engine reads at its start.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

// UserFolder\einstellung
std::string settingsFilePath();
// The settings file into the manager's settings values; a missing file changes nothing.
void readSettingsFile();
// Five lines: set, back + " " + backMode, sound, animation, "&h" + colour.
std::vector<std::string> settingsFileLines(const std::string& cardSet, const std::string& cardBack);

// The index in backs of a back of width size in the design of backs[current]:
// the first of that name after current (wrapping, current last), else the last
// of that width met on the way; -1 when no back has that width.
int32_t findBackOfSize(const std::vector<std::string>& backs, int32_t current, int32_t size);

// The preview area: the colour, the card twice, and the back's design(s) as
// backMode shows them (design 1 on top). back2 is null for a back with one design.
void drawSettingsPreview(uint32_t colour, const plat::Image& card, const plat::Image* back1,
                         const plat::Image* back2, int32_t size, int32_t backMode);

// Shows the screen until it is left and then writes the settings file (when a
// card set exists). Returns -27 when the window's close button ended it, else 0.
int32_t runSettingsScreen();
