#include "manager_main.h"

#include <csignal>
#include <cstdlib>
#include <vector>

#include "catalog.h"
#include "clock.h"
#include "credits.h"
#include "data_folder.h"
#include "details.h"
#include "files.h"
#include "input.h"
#include "list_page.h"
#include "manager_state.h"
#include "online_update.h"
#include "play.h"
#include "pointer.h"
#include "process.h"
#include "screen.h"
#include "settings_screen.h"
#include "statistics.h"
#include "termination.h"
#include "text_number.h"
#include "users.h"

namespace {

// A logout or a kill ends the manager at once wherever it waits (all its files
// are replaced whole, so nothing is left half written); an engine it started gets
// the same signal from a logout and ends its game by itself. A closed pipe is an
// error to read, never a reason to die.
void takeSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    for (int ending : {SIGTERM, SIGHUP, SIGINT}) std::signal(ending, SIG_DFL);
}

void openManagerScreen() {
    // As the engine does: no input method, and the window comes up without the
    // locale's compose table being read (keys and umlauts arrive all the same).
    plat::leaveOutInputMethods();
    // Without a window there is nothing to do; the platform has said why on standard error.
    if (!plat::openScreen(800, 600, 37)) std::exit(1);
    plat::setWorkPage(0);
    plat::setVisiblePage(0);
    plat::setDrawColour(libraryPalette.foregroundColour);
    plat::clearScreen(libraryPalette.backgroundColour);
    plat::setWindowTitle("Quendalor - Patiencen-Manager");
}

std::vector<CatalogEntry>& shownList() {
    if (manager.listMode == onlineListMode) return manager.onlineEntries;
    if (manager.listMode == activationListMode) return manager.installedEntries;
    return manager.playEntries;
}

} // namespace

bool startRevisionQuery(plat::ChildProcess& engine) {
    return plat::startProcess("tolvern", {"-v"}, engine);
}

uint32_t finishRevisionQuery(plat::ChildProcess& engine) {
    std::string line;
    uint32_t revision = 0;
    if (engine.pid > 0 && plat::readProcessLine(engine, line)) {
        const size_t start = line.find_first_not_of(' ');
        const std::string number =
            start == std::string::npos ? "" : line.substr(start, line.find_first_of(", ", start) - start);
        const double value = realNumber(number);
        if (value > 0 && value < 4294967296.0) revision = uint32_t(value);
    }
    plat::closeProcess(engine);
    return revision;
}

uint32_t readEngineRevision() {
    plat::ChildProcess engine;
    startRevisionQuery(engine);
    return finishRevisionQuery(engine);
}

bool carryOutAction(int32_t code) {
    switch (code) {
    case actionUser:
        runUserEntry();
        manager.firstRow = 0;
        return true;
    case actionPlayList:
        manager.firstRow = 0;
        buildPlayList();
        return true;
    case actionOnlineList:
        manager.firstRow = 0;
        if (manager.serverManagerVersion == 0) runUpdateFetch();
        return true;
    case actionActivationList:
        manager.firstRow = 0;
        return true;
    case actionSettings:
        return runSettingsScreen() != actionEnd;
    case actionCredits:
        showCredits();
        return true;
    case actionEnd:
        return false;
    default:
        break;
    }
    if (code < 0) return true; // paging or nothing chosen
    std::vector<CatalogEntry>& list = shownList();
    if (code >= infoCodeBase) {
        if (size_t(code - infoCodeBase) >= list.size()) return true;
        return showDetails(list[size_t(code - infoCodeBase)]) != actionEnd;
    }
    if (size_t(code) >= list.size()) return true;
    CatalogEntry& entry = list[size_t(code)];
    if (manager.listMode == playListMode) playPatience(entry);
    if (manager.listMode == onlineListMode) installOnlineEntry(code);
    if (manager.listMode == activationListMode) entry.inactive = entry.inactive == 0 ? -1 : 0;
    return true;
}

void endManager() {
    writeInactiveList();
    std::exit(0);
}

void runManager() {
    takeSignals();
    plat::changeFolder(plat::programFolder());
    resetManagerState();
    libraryPalette = managerPalette;
    placeManagerButtons();
    manager.dataPath = readDataPath();
    manager.userName = readCurrentUser();
    // The engine answers while the window opens and the catalog is read: only the
    // list page needs its revision, and a start is quicker without the wait.
    plat::ChildProcess revisionQuery;
    startRevisionQuery(revisionQuery);
    openManagerScreen();
    if (manager.userName.empty()) runFirstRun();
    manager.buttons.userButton.caption = "Spieler: " + manager.userName;

    plat::clearScreen(libraryPalette.backgroundColour);
    plat::locateText(17, 38);
    plat::printLine("Daten werden gelesen ...");
    removeStaleUserTemporaries();
    scanCatalog();
    readInactiveList();
    // From here a window destroyed or a display lost ends the manager as its own end
    // does (before, there is no hidden list to keep yet).
    plat::setTerminationAction(endManager);
    readAverageCache();
    buildPlayList();
    manager.engineRevision = finishRevisionQuery(revisionQuery);

    manager.firstRow = 0;
    for (;;) {
        waitForRelease();
        if (!carryOutAction(runListPage(shownList(), manager.firstRow))) break;
    }
    endManager();
}
