#include "settings_file.h"

#include <vector>

#include "files.h"
#include "text_number.h"

namespace {

constexpr size_t maxSettingsBytes = 4096;

} // namespace

bool readSettingsFileAt(const std::string& path, SettingsFile& settings) {
    std::vector<std::string> lines;
    if (!plat::fileExists(path) || !plat::readTextLines(path, lines, maxSettingsBytes)) return false;
    lines.resize(5); // lines missing at the end read as empty
    settings.cardSet = lines[0];
    // "40standard 2": a last blank just before the last character.
    const std::string& back = lines[1];
    const size_t n = back.size();
    settings.hasBackMode = n >= 2 && back[n - 2] == ' ' && back[n - 1] != ' ';
    settings.backMode = settings.hasBackMode ? num(back.substr(n - 1)) : 0;
    settings.cardBack = settings.hasBackMode ? back.substr(0, n - 2) : back;
    settings.sound = lines[2];
    settings.animation = lines[3];
    settings.tableColour = lines[4];
    return true;
}
