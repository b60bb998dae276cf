// The engine's command line: the informational calls, the options and the
// player's settings file.
#pragma once
#include <string>
#include <vector>

// "tolvern Version 2.0.160812" for the engine's revision word.
std::string versionLine();

// What an informational call prints: no argument, "-v"/"-version" or
// "-h"/"-hilfe" as the first word. False for a game call (text untouched).
bool informationalText(const std::vector<std::string>& args, std::string& text);

// Options from the second word on (the first is the patience name); "-n" also
// reads the player's settings file.
void parseOptions(const std::vector<std::string>& args);

// The player's settings file; "" when the player name may not become part of a path.
std::string settingsFilePath(const std::string& playerName);

// Card set, back, sound, animation and table colour from the player's settings
// file, when there is one.
void readSettingsFile();
