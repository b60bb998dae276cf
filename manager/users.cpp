#include "users.h"

#include <fstream>
#include <vector>

#include "catalog.h"
#include "edit_line.h"
#include "files.h"
#include "manager_state.h"
#include "screen.h"
#include "statistics.h"

namespace {

std::string currentUserPath() {
    return manager.dataPath + "benutzer\\aktuellerBenutzer";
}

} // namespace

bool isValidUserName(const std::string& name) {
    if (name.empty() || name.size() > 16) return false;
    for (char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'))
            return false;
    return true;
}

std::string readCurrentUser() {
    std::vector<std::string> lines;
    if (!plat::readTextLines(currentUserPath(), lines) || lines.empty()) return "";
    return isValidUserName(lines[0]) ? lines[0] : "";
}

void writeCurrentUser() {
    plat::writeTextLines(currentUserPath(), {manager.userName});
}

void prepareUserFolder() {
    const std::string folder = userFolder();
    if (plat::folderExists(folder)) return;
    if (!plat::makeFolder(folder)) return;
    std::ofstream(plat::nativePath(folder + "\\inaktiv"), std::ios::binary); // a new, empty list
}

void runFirstRun() {
    plat::locateText(1, 1);
    plat::printLine("");
    plat::printLine(
        " Dies scheint der erste Aufruf des Programmes zu sein. Bevor Sie fortfahren koennen, muessen Sie");
    plat::printLine(
        " zuerst einen Benutzernamen eingeben. Statistiken werden getrennt von den Benutzern gespeichert.");
    plat::printLine("");
    plat::printLine(
        " Geben Sie einen Benutzernamen ein (nur Buchstaben, Ziffern und Unterstrich, max. 16 Zeichen).");
    plat::printLine(" Bestaetigen Sie Ihre Eingabe mit RETURN.");
    std::string name;
    while (name.empty()) name = editLine(8, 108, editUserName);
    manager.userName = name;
    prepareUserFolder();
    writeCurrentUser();
    plat::clearScreen(libraryPalette.backgroundColour);
}

void runUserEntry() {
    ManagerButtons& b = manager.buttons;
    plat::fillBox(12, 22, 228, 43, libraryPalette.backgroundColour);
    plat::drawText(20, 25, "Spieler:", libraryPalette.foregroundColour);
    const std::string name = editLine(92, 25, editUserName);
    // The hidden list is stored first in every case, so that patiences switched
    // since the last write stay switched when the same user is read again.
    writeInactiveList();
    if (!name.empty()) manager.userName = name;
    prepareUserFolder();
    writeCurrentUser();
    for (CatalogEntry& entry : manager.installedEntries) readStatistics(manager.userName, entry);
    b.userButton.caption = "Spieler: " + manager.userName;
    drawScreenButton(b.userButton, styleNormal);
    readInactiveList();
    buildPlayList();
    manager.firstRow = 0;
}
