// Where the files of the data folder lie, named the same in both programs:
// the data path, a user's folder and the files in it, the descriptions. Paths
// use "\" between folders; dataPath is "" (the program folder) or ends in "\".
#pragma once
#include <string>

// Line 1 of "datenpfad" in the current folder; "" when there is none.
std::string readDataPath();

// DataFolder\benutzer\<userName>
std::string userFolder(const std::string& dataPath, const std::string& userName);
// The files in a user's folder: the settings, the hidden patiences, and one
// save file and one statistics file per patience.
std::string settingsFileIn(const std::string& userFolder);
std::string inactiveListIn(const std::string& userFolder);
std::string saveGameFileIn(const std::string& userFolder, const std::string& patienceName);
std::string statisticsFileIn(const std::string& userFolder, const std::string& patienceName);

// DataFolder\spiele\<patienceName>.xml
std::string descriptionFile(const std::string& dataPath, const std::string& patienceName);
