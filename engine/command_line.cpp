/*
 * Handles the engine's command line. informationalText decides whether the first word only asks
 * for a text to print, and parseOptions copies the options of a game call into the engine state.
 * readSettingsFile lays the player's saved choices over the defaults; it runs when "-n" is met and
 * uses the name just given. The printed texts end every line with CR LF.
 */
#include "command_line.h"

#include "data_folder.h"
#include "engine_state.h"
#include "save_game.h"
#include "screen_button.h"
#include "settings_file.h"
#include "text_number.h"

namespace {

std::string crlfLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string usageText() {
    return crlfLines({versionLine(), "Verwenden Sie quendalor, um eine Patience auszuwaehlen,",
                      "oder geben Sie beim Aufruf die gewuenschten Parameter an.", "",
                      "Mehr Informationen erhalten Sie mit tolvern -h", ""});
}

std::string helpText() {
    return crlfLines({versionLine(), "Aufruf:", "tolvern Patience [-l Level] [-r Regelset] [-n Spielername]",
                      "startet die Patience, die unter Patience.xml gespeichert",
                      "ist, und verwendet dabei das angegebene Level sowie das",
                      "Regelset mit der angegebenen Nummer", "", "tolvern -[h|v|c]", "-h:  Dieser Hilfstext",
                      "-v:  Rueckgabe der tolvern-Revisionsnummer",
                      "-c:  Start als Client; Daten kommen vom Server", "",
                      "Um eine Auswahl der verfuegbaren Patiencen zu erhalten,",
                      "starten Sie stattdessen das Programm quendalor", ""});
}

} // namespace

std::string versionLine() {
    // The top 4 bits give the major number, the next 8 the minor and the low 20 the build. For
    // 0x2002742C this gives 2, 0 and 0x2742C = 160812.
    return "tolvern Version " + std::to_string(revisionWord >> 28) + "." +
           std::to_string((revisionWord >> 20) & 0xFF) + "." + std::to_string(revisionWord & 0xFFFFF);
}

bool informationalText(const std::vector<std::string>& args, std::string& text) {
    // A call with no arguments at all prints the usage hint rather than starting anything.
    if (args.empty()) {
        text = usageText();
        return true;
    }
    if (args[0] == "-v" || args[0] == "-version") {
        // "-v" prints the bare revision word in decimal, not the dotted form.
        text = std::to_string(revisionWord) + "\r\n";
        return true;
    }
    if (args[0] == "-h" || args[0] == "-hilfe") {
        text = helpText();
        return true;
    }
    return false;
}

void parseOptions(const std::vector<std::string>& args) {
    // The loop starts at 1 because args[0] is the patience name; unknown words are skipped
    // silently.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& option = args[i];
        // An option given as the last word has no value, so its setting stays as it was.
        bool hasValue = i + 1 < args.size();
        if (option == "-l" || option == "-level") {
            if (hasValue) engine.currentLevel = num(args[++i]);
            // The floor at 0 applies even when no value followed, so an earlier negative level is
            // raised too.
            if (engine.currentLevel < 0) engine.currentLevel = 0;
        } else if (option == "-r" || option == "-regel") {
            if (hasValue) engine.ruleSetNumber = num(args[++i]);
        } else if (option == "-n" || option == "-name") {
            if (hasValue) engine.playerName = args[++i];
            // The settings file is read even without a value, in which case the current player
            // name is used.
            readSettingsFile();
        } else if (option == "-z" || option == "-zufall") {
            if (hasValue) engine.randomSeed = num(args[++i]);
        }
    }
}

std::string settingsFilePath(const std::string& playerName) {
    // A name that fails isPlainName yields "", and readSettingsFile then changes nothing.
    if (!isPlainName(playerName)) return "";
    return settingsFileIn(userFolder(engine.dataPath, playerName));
}

void readSettingsFile() {
    std::string path = settingsFilePath(engine.playerName);
    SettingsFile settings;
    // With no path or an unreadable file, every setting keeps its current value.
    if (path.empty() || !readSettingsFileAt(path, settings)) return;
    engine.cardSetName = settings.cardSet;
    engine.cardBackName = settings.cardBack;
    // Only the back mode depends on a presence flag; the other fields are always taken, with num
    // turning their text into numbers.
    if (settings.hasBackMode) engine.backMode = settings.backMode;
    engine.soundMode = num(settings.sound);
    engine.animationOn = num(settings.animation);
    libraryPalette.backgroundColour = static_cast<uint32_t>(num(settings.tableColour));
}
