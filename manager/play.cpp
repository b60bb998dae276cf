#include "play.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "catalog.h"
#include "clock.h"
#include "data_folder.h"
#include "files.h"
#include "manager_main.h"
#include "message_box.h"
#include "process.h"
#include "rule_set_walk.h"
#include "screen.h"
#include "statistics.h"
#include "termination.h"
#include "text_number.h"
#include "xml_reader.h"

namespace {

const std::string engineProgram = "tolvern";

int64_t roundedClock(double seconds) {
    return int64_t(std::nearbyint(seconds));
}

// Playing time in whole seconds; a clock set back never gives a negative time.
int32_t playingSeconds(int64_t gameStart) {
    return int32_t(std::clamp<int64_t>(roundedClock(plat::clockSeconds()) - gameStart, 0, 0x7FFFFFFF));
}

std::string savePath(const CatalogEntry& entry) {
    return saveGameFileIn(userFolder(), entry.fileName);
}

uint32_t littleEndianWord(const unsigned char* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

int32_t ask(const std::string& text, const std::string& buttons) {
    plat::setDrawColour(libraryPalette.foregroundColour);
    return showMessageDialog(text, buttons);
}

const char* const unexpectedError =
    "Leider ist ein unerwarteter Fehler aufgetreten!\\nBitte teilen Sie mir mit, in "
    "welcher Patience\\nder Fehler auftrat und (möglichst genau) wie er\\nzustande "
    "kam. Vielen Dank für Ihre Hilfe!\\nKontakt: das Quendalor-Team (Danksagungen)";
const char* const descriptionMissing =
    "Leider ist ein unerwarteter Fehler aufgetreten:\\nDie Spieledatei konnte nicht gefunden werden!\\nBitte "
    "starten Sie das Programm neu, um die Liste\\nder verfügbaren Spiele zu aktualisieren.";
const char* const okButton = "  OK  ";
const char* const closingButtons = "Neues Spiel\\nWiederholen\\nZurück";

std::string closingText(const CatalogEntry& entry, int32_t outcome, int32_t points, int32_t seconds) {
    const std::string time = playingTimeText(seconds);
    if (outcome == outcomeWon)
        return "Herzlichen Glückwunsch, Sie haben das Spiel\\nnach einer Spielzeit von " + time +
               " gewonnen!\\n \\nWollen Sie noch einmal spielen?";
    return "Sie haben das Spiel nach einer Spielzeit\\nvon " + time + " beendet und in dieser Zeit\\n" +
           std::to_string(points) + " von " + std::to_string(entry.pointsMax) +
           " Punkte erzielt.\\n \\nWollen Sie noch einmal spielen?";
}

} // namespace

std::vector<std::string> engineArguments(const CatalogEntry& entry, int64_t gameStart) {
    const int32_t ruleSet = entry.statistics->currentRuleSet;
    std::vector<std::string> arguments = {entry.fileName,          "-n", manager.userName,         "-r",
                                          std::to_string(ruleSet), "-z", std::to_string(gameStart)};
    if (entry.levelMax > 0) {
        arguments.push_back("-l");
        arguments.push_back(
            std::to_string(entry.statistics->levels[size_t(std::clamp(ruleSet, 1, maxRuleSets))]));
    }
    return arguments;
}

int32_t runEngineGame(const std::vector<std::string>& arguments) {
    plat::ChildProcess engine;
    if (!plat::startProcess(engineProgram, arguments, engine)) return 0;
    // A logout or a kill that reaches the manager alone reaches the engine too,
    // which keeps its game and answers; the manager then records the answer and ends.
    plat::passSignalsTo(engine.pid);
    std::string line;
    int32_t value = 0;
    if (plat::readProcessLine(engine, line)) value = resultLineValue(line);
    plat::closeProcess(engine);
    plat::passSignalsTo(0);
    return value;
}

bool readSaveGameHeader(const std::string& path, SaveGameHeader& header) {
    std::ifstream file(plat::nativePath(path), std::ios::binary);
    if (!file) return false;
    unsigned char bytes[12] = {};
    file.read(reinterpret_cast<char*>(bytes), sizeof bytes); // a short file leaves its missing words 0
    const uint32_t word0 = littleEndianWord(bytes);
    header.playedSeconds = word0 & 0x7FFFFFFF;
    header.repeatedDeal = (word0 & 0x80000000u) != 0;
    header.revision = littleEndianWord(bytes + 4);
    header.ruleSet = int32_t(littleEndianWord(bytes + 8));
    return true;
}

bool writeSaveGameWord0(const std::string& path, uint32_t word0) {
    // Patched in place: the rest of the file is the engine's, byte for byte.
    std::fstream file(plat::nativePath(path), std::ios::binary | std::ios::in | std::ios::out);
    if (!file) return false;
    const char bytes[4] = {char(word0 & 0xFF), char(word0 >> 8 & 0xFF), char(word0 >> 16 & 0xFF),
                           char(word0 >> 24 & 0xFF)};
    file.seekp(0);
    file.write(bytes, 4);
    return bool(file);
}

void readPointsMax(CatalogEntry& entry) {
    entry.pointsMax = 0;
    const std::string path = descriptionPath(entry.fileName);
    std::error_code error;
    if (std::filesystem::file_size(plat::nativePath(path), error) > maxDescriptionBytes || error) return;
    XmlFile* file = openXmlFile(path);
    if (file == nullptr) return;
    XmlElement root = parseXmlElement("", file);
    closeXmlFile(file);
    if (root.tagName != "spiel") return;
    const int32_t ruleSet = std::clamp(entry.statistics->currentRuleSet, 1, maxRuleSets);
    walkRuleSet(root.content, entry.ruleIds[size_t(ruleSet)], [&entry](XmlElement& element) {
        if (element.tagName == "punktemax") entry.pointsMax = roundToInt(realNumber(element.content));
    });
}

std::string playingTimeText(int32_t seconds) {
    const int32_t rest = seconds % 60;
    return std::to_string(seconds / 60) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

void playPatience(CatalogEntry& entry) {
    PatienceStatistics& statistics = *entry.statistics;
    int32_t choice = choiceNewGame;
    int64_t gameStart = 0;
    for (;;) {
        if (choice == choiceNewGame) gameStart = roundedClock(plat::clockSeconds());

        // A saved game goes on with its clock; the engine resumes and deletes it.
        SaveGameHeader saved;
        if (plat::fileExists(savePath(entry)) && readSaveGameHeader(savePath(entry), saved)) {
            // A rule set the patience does not have cannot be the saved game's.
            if (saved.ruleSet >= 1 && saved.ruleSet <= std::min(entry.ruleSetCount, maxRuleSets))
                statistics.currentRuleSet = saved.ruleSet;
            if (saved.repeatedDeal) choice = choiceRepeatDeal;
            gameStart = roundedClock(plat::clockSeconds() - saved.playedSeconds);
        }

        const GameResult result = gameResult(runEngineGame(engineArguments(entry, gameStart)));
        const int32_t points = result.points;
        const int32_t outcome = result.outcome;
        const int32_t seconds = playingSeconds(gameStart);
        // The engine's window may have left its table over ours: what follows
        // is asked over the manager's own page.
        plat::showWholePage();

        // Told to end while the engine played: its answer is kept as after any
        // game, and the manager ends without a dialog.
        const bool ending = plat::passedSignal() != 0;
        if (outcome == outcomeSavedAndEnded) {
            const uint32_t repeatBit = choice == choiceRepeatDeal ? 0x80000000u : 0;
            writeSaveGameWord0(savePath(entry), uint32_t(seconds) | repeatBit);
            if (ending) endManager();
            return;
        }
        if (choice == choiceNewGame) {
            if (!result.hasOutcome) {
                if (ending) endManager();
                ask(unexpectedError, okButton);
                return;
            }
            if (outcome == outcomeDescriptionMissing && !ending) ask(descriptionMissing, okButton);
            recordGameInFile(entry, outcome, points, seconds);
        }
        if (ending) endManager();
        if (outcome == outcomeNewGameAsked) {
            choice = choiceNewGame;
            continue;
        }
        if (outcome != outcomeWon) readPointsMax(entry);
        choice = ask(closingText(entry, outcome, points, seconds), closingButtons);
        // A dialog that does not fit on the screen cannot be answered: back to the list.
        if (choice != choiceNewGame && choice != choiceRepeatDeal) return;
    }
}
