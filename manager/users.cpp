/*
 * Tracks the current user and gives each user a folder. The current user's name is the first line
 * of a file under the data path, and it is read back only when it passes the name check. The
 * first-run entry and the change of user both set userName, then create the folder if it is
 * missing, then write the current-user file. A change of user then reloads every installed entry's
 * statistics, the hidden list and the play list under the new name.
 */
#include "users.h"

#include <vector>

#include "catalog.h"
#include "data_folder.h"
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
    // The length is counted in bytes, so a name of 17 characters fails here before its characters
    // are checked.
    if (name.empty() || name.size() > 16) return false;
    for (char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'))
            return false;
    return true;
}

// A name and its line end; a longer first line is no user name anyway.
constexpr size_t maxCurrentUserBytes = 64;

std::string readCurrentUser() {
    std::string text;
    if (!plat::readFileStart(currentUserPath(), text, maxCurrentUserBytes)) return "";
    // Only the first line counts, and a CR from a CR LF line end is dropped, so "abc_1\r\n" gives
    // "abc_1".
    std::string name = text.substr(0, text.find('\n'));
    if (!name.empty() && name.back() == '\r') name.pop_back();
    return isValidUserName(name) ? name : "";
}

void writeCurrentUser() {
    plat::writeTextLines(currentUserPath(), {manager.userName});
}

void prepareUserFolder() {
    const std::string folder = userFolder();
    if (plat::folderExists(folder)) return;
    // An existing folder keeps its hidden list, and when the folder cannot be made, no list is
    // written.
    if (!plat::makeFolder(folder)) return;
    plat::writeBinaryFileAtomic(inactiveListIn(folder), ""); // a new, empty list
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
    // An empty entry keeps the current user, but the folder, the current-user file and the
    // statistics are still refreshed for it.
    if (!name.empty()) manager.userName = name;
    prepareUserFolder();
    writeCurrentUser();
    for (CatalogEntry& entry : manager.installedEntries) readStatistics(manager.userName, entry);
    b.userButton.caption = "Spieler: " + manager.userName;
    drawScreenButton(b.userButton, styleNormal);
    readInactiveList();
    buildPlayList();
    // The new play list is shown from its top.
    manager.firstRow = 0;
}
