/*
 * Holds the single global manager state and places the fixed buttons of the manager's screens at
 * their pixel positions. resetManagerState replaces the whole state with defaults, so it must run
 * before placeManagerButtons. placeManagerButtons reads manager.userName for the user caption,
 * which runManager sets again once the user is known.
 */
#include "manager_state.h"

#include "data_folder.h"

ManagerState manager;

void resetManagerState() {
    manager = ManagerState{};
}

void placeManagerButtons() {
    ManagerButtons& b = manager.buttons;
    // Starting from defaults means any button not set below keeps its default, not a value from an
    // earlier call.
    b = ManagerButtons{};
    b.userButton = setScreenButton(10, 20, 220, 25, 1, "Spieler: " + manager.userName);
    b.playListButton = setScreenButton(280, 20, 90, 25, 1, "spielen");
    b.onlineListButton = setScreenButton(380, 20, 90, 25, 1, "updaten");
    b.activationListButton = setScreenButton(480, 20, 90, 25, 1, "aktivieren");
    b.settingsButton = setScreenButton(405, 550, 120, 25, 1, "Einstellungen");
    b.creditsButton = setScreenButton(275, 550, 120, 25, 1, "Danksagungen");
    b.endButton = setScreenButton(670, 550, 120, 25, 1, "Ende");
    b.pageDownButton = setScreenButton(10, 550, 70, 25, 1, "weiter");
    b.pageUpButton = setScreenButton(90, 550, 70, 25, 1,
                                     "zur\x81"
                                     "ck");
    b.startButton = setScreenButton(570, 550, 100, 25, 1, "starten");
    b.backButton = setScreenButton(690, 550, 100, 25, 1,
                                   "zur\x81"
                                   "ck");
    b.cardSetPrevButton = setScreenButton(50, 130, 20, 20, 1, "<");
    b.cardSetNextButton = setScreenButton(250, 130, 20, 20, 1, ">");
    b.cardSetLabel = setScreenButton(70, 130, 170, 0, 0, "");
    b.cardSizePrevButton = setScreenButton(50, 160, 20, 20, 1, "<");
    b.cardSizeNextButton = setScreenButton(250, 160, 20, 20, 1, ">");
    b.cardSizeLabel = setScreenButton(70, 160, 170, 0, 0, "");
    b.cardBackPrevButton = setScreenButton(50, 190, 20, 20, 1, "<");
    b.cardBackNextButton = setScreenButton(250, 190, 20, 20, 1, ">");
    b.cardBackLabel = setScreenButton(70, 190, 170, 0, 0, "");
    b.backModeButton = setScreenButton(50, 230, 220, 20, 1, "");
    b.soundButton = setScreenButton(220, 300, 50, 20, 1, "");
    b.animationButton = setScreenButton(220, 340, 50, 20, 1, "");
    b.tableColourButton = setScreenButton(50, 400, 220, 22, 1, "");
    b.okButton = setScreenButton(360, 500, 80, 30, 1, "OK");
    // The rule set button and label start with no place, like list entries off the page, so no
    // click finds them until they are set.
    b.ruleSetButton = resetScreenButton();
    b.ruleSetLabel = resetScreenButton();
}

// Both parts come from the state, so this is only meaningful after runManager has read the data
// path and the current user.
std::string userFolder() {
    return userFolder(manager.dataPath, manager.userName);
}

// Depends on manager.dataPath, so it is only meaningful after runManager has read it.
std::string descriptionPath(const std::string& fileName) {
    return descriptionFile(manager.dataPath, fileName);
}
