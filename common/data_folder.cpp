/*
 * Builds the data folder's paths by joining strings with "\" between the parts, and reads the data
 * path from the first line of the file "datenpfad".
 */
#include "data_folder.h"

#include <vector>

#include "files.h"

namespace {

// One line naming a folder; anything far larger is not read.
constexpr size_t maxDataPathBytes = 4096;

} // namespace

std::string readDataPath() {
    std::vector<std::string> lines;
    // A missing file, one not read within 4096 bytes, or one with no lines gives ""; lines after
    // the first are ignored.
    if (!plat::fileExists("datenpfad") || !plat::readTextLines("datenpfad", lines, maxDataPathBytes) ||
        lines.empty())
        return "";
    return lines[0];
}

std::string userFolder(const std::string& dataPath, const std::string& userName) {
    return dataPath + "benutzer\\" + userName;
}

std::string settingsFileIn(const std::string& userFolder) {
    return userFolder + "\\einstellung";
}

std::string inactiveListIn(const std::string& userFolder) {
    return userFolder + "\\inaktiv";
}

std::string saveGameFileIn(const std::string& userFolder, const std::string& patienceName) {
    return userFolder + "\\" + patienceName + ".sav";
}

std::string statisticsFileIn(const std::string& userFolder, const std::string& patienceName) {
    return userFolder + "\\" + patienceName + ".stat";
}

std::string descriptionFile(const std::string& dataPath, const std::string& patienceName) {
    return dataPath + "spiele\\" + patienceName + ".xml";
}
