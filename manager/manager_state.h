// The manager's whole state: one plain struct, one global instance. Tests reset it
// with resetManagerState(). Per-rule-set tables count from 1 and keep slot 0 unused.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screen_button.h"

constexpr uint32_t managerRevision = 0x2002742C;
constexpr int32_t maxRuleSets = 9;
constexpr int32_t historySlots = 25;

using PerRuleSet = std::array<int32_t, maxRuleSets + 1>;

// What the user's statistics file of one patience holds. An entry and all its
// copies (the play list, a details view) share one record, so a game recorded
// through any of them is seen by all and no stale copy is ever written back.
struct PatienceStatistics {
    PerRuleSet wins{};
    PerRuleSet losses{};
    PerRuleSet totalPoints{};
    PerRuleSet levels{};
    // history[ruleSet][slot], slots 1 to 25, oldest first.
    std::array<std::array<int32_t, historySlots + 1>, maxRuleSets + 1> history{};
    PerRuleSet minWinTime{};
    PerRuleSet maxWinTime{};
    PerRuleSet sumWinTime{};
    PerRuleSet minLossTime{};
    PerRuleSet maxLossTime{};
    PerRuleSet sumLossTime{};
    int32_t currentRuleSet = 0; // 1-based once read
};

// One installed (or offered) patience.
struct CatalogEntry {
    std::string fileName;    // base name of spiele\<fileName>.xml, .stat and .sav
    std::string displayName; // code page 437
    std::string sortKey;
    std::string titleName;                              // Latin-1
    std::string instructions;                           // code page 437
    std::array<std::string, maxRuleSets + 1> ruleTexts; // UTF-8, as read
    std::array<std::string, maxRuleSets + 1> ruleIds;
    int32_t descriptionVersion = 0;
    int32_t requiredBuild = 0;
    int32_t levelMax = 0;
    // Installed and play list: -1 deactivated by the user. Online list: -1 not installed.
    int32_t inactive = 0;
    int32_t pointsMax = 0; // punktemax of the current rule set, read before it is shown
    int32_t ruleSetCount = 0;
    int32_t overallAverage = 0;
    // Never null. To give an entry new description fields but keep its history,
    // assign the fields and leave this pointer as it is.
    std::shared_ptr<PatienceStatistics> statistics = std::make_shared<PatienceStatistics>();
};

// The 27 shared buttons of the manager's screens.
struct ManagerButtons {
    ScreenButton userButton, playListButton, onlineListButton, activationListButton;
    ScreenButton settingsButton, creditsButton, endButton, pageDownButton, pageUpButton;
    ScreenButton startButton, backButton;
    ScreenButton cardSetPrevButton, cardSetNextButton, cardSetLabel;
    ScreenButton cardSizePrevButton, cardSizeNextButton, cardSizeLabel;
    ScreenButton cardBackPrevButton, cardBackNextButton, cardBackLabel;
    ScreenButton backModeButton, soundButton, animationButton, tableColourButton, okButton;
    ScreenButton ruleSetButton, ruleSetLabel; // placed by the details view
};

// Which list the list page shows.
enum ListMode : int32_t { playListMode = 1, onlineListMode = 2, activationListMode = 3 };

struct ManagerState {
    std::vector<CatalogEntry> installedEntries;
    std::vector<CatalogEntry> playEntries;
    std::vector<CatalogEntry> onlineEntries;

    std::string dataPath; // "" or ending in "\"
    std::string userName;
    uint32_t engineRevision = 0;
    uint32_t serverManagerVersion = 0;
    uint32_t serverEngineVersion = 0;
    int32_t listMode = playListMode;
    int32_t firstRow = 0;

    // Settings, before any settings file is read.
    std::string settingCardSet = "40standard";
    std::string settingCardBack;
    int32_t backMode = 0;
    int32_t settingSound = -1;
    int32_t settingAnimation = 0;
    int32_t settingTableColour = 0xFFDD55;

    ManagerButtons buttons;
    // The entry buttons and their "?" buttons of the last list page drawn.
    std::vector<ScreenButton> entryButtons;
    std::vector<ScreenButton> entryInfoButtons;
};

extern ManagerState manager;

void resetManagerState();

// The 25 buttons the main routine places at start-up; the user button's caption
// is "Spieler: " + userName.
void placeManagerButtons();

// DataFolder\benutzer\<userName>
std::string userFolder();
// The small files of a line or a few ("updateserver", the current user) are
// read only up to this size, as "datenpfad" and the settings file are; a larger
// one reads as missing.
constexpr size_t maxShortFileBytes = 4096;
// DataFolder\spiele\<fileName>.xml
std::string descriptionPath(const std::string& fileName);

// The build number of a revision word (its low 20 bits).
inline int32_t buildOf(uint32_t revision) {
    return int32_t(revision & 0xFFFFF);
}
