// Turning the start-up state into a playable table: resume or read the
// description, open the window, load the card images, finish piles and rules.
#include "game_start.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "card_images.h"
#include "clock.h"
#include "data_folder.h"
#include "engine_state.h"
#include "files.h"
#include "loader.h"
#include "main_loop.h"
#include "message_box.h"
#include "random.h"
#include "save_game.h"
#include "screen.h"
#include "screen_button.h"
#include "text_convert.h"
#include "text_number.h"
#include "xml_reader.h"

namespace {

// Descriptions are some kilobytes; a larger file is not read at all.
constexpr uintmax_t maxDescriptionBytes = 1024 * 1024;

[[noreturn]] void endDescriptionMissing() {
    std::string line = resultLine(outcomeDescriptionMissing, 0);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    if (plat::screenIsOpen()) plat::closeScreen();
    std::exit(0);
}

// A game read from its save file, whose file is gone once it has been read.
bool gameResumed = false;

// Without a window the player can neither see nor end the game, and whoever
// waits for the result line would wait for ever: the reason (given by the
// screen layer) and exit code 1 instead of a result. A resumed game goes back
// into its file, since nobody has played it.
[[noreturn]] void endWithoutWindow() {
    std::fputs("tolvern: the window cannot be opened\n", stderr);
    if (gameResumed) saveGame();
    std::exit(1);
}

bool descriptionTooLarge(const std::string& path) {
    std::error_code error;
    uintmax_t size = std::filesystem::file_size(plat::nativePath(path), error);
    return !error && size > maxDescriptionBytes;
}

// The root element `spiel`; a file that starts with something else is searched
// for it among the elements that follow on the same line.
XmlElement readRoot(const std::string& path) {
    XmlFile* file = openXmlFile(path);
    if (file == nullptr) endDescriptionMissing();
    XmlElement root = parseXmlElement("", file);
    closeXmlFile(file);
    XmlWalk siblings = startXmlWalk(std::move(root.rest));
    while (root.tagName != "spiel" && !xmlWalkRest(siblings).empty()) root = nextXmlElement(siblings);
    if (root.tagName != "spiel") return XmlElement{};
    return root;
}

void readTableSize(XmlElement& root) {
    std::string size = getXmlAttribute(root, "fenster");
    if (size.empty()) size = "60x40";
    size_t x = size.find('x');
    int32_t width = num(size);
    int32_t height = num(x == std::string::npos ? size : size.substr(x + 1));
    engine.tableColumns = std::clamp(width, 32, 120);
    engine.tableRows = std::clamp(height, 20, 60);
}

// The card width at the front of a set or back name follows the unit.
std::string withCardWidth(const std::string& name, int32_t width) {
    return std::to_string(width) + name.substr(std::min<size_t>(2, name.size()));
}

std::string cardImagePath(const std::string& file) {
    return "karten\\" + engine.cardSetName + "\\" + file;
}
std::string backPath(const std::string& back) {
    return "karten\\ruecken\\" + back + ".bmp";
}

// Names the files only: each image is read when it is first drawn.
void nameCardImages() {
    std::string back1 = engine.cardBackName;
    std::string back2 = plat::fileExists(backPath(engine.cardBackName + "_2")) ? engine.cardBackName + "_2"
                                                                               : engine.cardBackName;
    if (engine.backMode == 1) back2 = back1;
    if (engine.backMode == 2) back1 = back2;
    nameCardImageFiles(cardImagePath(""), backPath(back1), backPath(back2));
}

void resolveReferencePiles() {
    for (int32_t i = 1; i <= engine.pileCount; ++i) {
        Pile& pile = engine.piles[i];
        if (pile.startReferenceId.empty()) continue;
        std::string wrapped = " " + pile.startReferenceId + " ";
        for (int32_t j = 1; j <= engine.pileCount; ++j)
            if (j != i && engine.piles[j].id == wrapped) {
                pile.startSuit = j;
                break;
            }
    }
}

void replaceOddLetters() {
    for (int32_t i = 1; i <= engine.pileCount; ++i)
        if (engine.piles[i].letter < 33 || engine.piles[i].letter > 127) engine.piles[i].letter = 'X';
}

// The names come from the settings file and become paths: one that is no plain
// name is a set that does not exist.
void keepPlainCardNames() {
    std::string standard = std::to_string(4 * engine.unit) + "standard";
    if (!isPlainName(engine.cardSetName)) engine.cardSetName = standard;
    if (!isPlainName(engine.cardBackName)) engine.cardBackName = standard;
}

// The screen's pages need no window: they are made before it opens. The card
// images are named once the screen set-up has chosen the card set (smaller cards
// for a small desktop).
void setUpScreenAndCards() {
    keepPlainCardNames();
    plat::reserveScreenPages((engine.tableColumns + 4) * engine.unit, (engine.tableRows + 8) * engine.unit);
    setUpScreen();
    nameCardImages();
}

int32_t recordWithId(const std::vector<RuleRecord>& records, int32_t n, const std::string& id) {
    std::string wrapped = " " + id + " ";
    for (int32_t k = 1; k <= n; ++k)
        if (records[k].id == wrapped) return k;
    return 0;
}

} // namespace

void resolveJumpTargets(std::vector<RuleRecord>& records, int32_t n) {
    for (int32_t i = 1; i <= n; ++i) {
        RuleRecord& r = records[i];
        const std::string& success = r.successTarget;
        if (success.empty() || success == "ende")
            r.nextOnSuccess = n + 1;
        else if (success == "anfang")
            r.nextOnSuccess = 1;
        else if (success == "naechste")
            r.nextOnSuccess = i + 1;
        else if (success == "wiederholung")
            r.nextOnSuccess = i;
        else if (int32_t k = recordWithId(records, n, success))
            r.nextOnSuccess = k;

        const std::string& failure = r.failureTarget;
        if (failure.empty() || failure == "naechste")
            r.nextOnFailure = i + 1;
        else if (failure == "anfang")
            r.nextOnFailure = 1;
        else if (failure == "wiederholung")
            r.nextOnFailure = i;
        else if (failure == "ende")
            r.nextOnFailure = n + 1;
        else if (int32_t k = recordWithId(records, n, failure))
            r.nextOnFailure = k;
    }
}

void setUpScreen() {
    keepPlainCardNames();
    int dw = 0, dh = 0;
    plat::desktopSize(dw, dh);
    int32_t fit = std::min(dw / (engine.tableColumns + 5), dh / (engine.tableRows + 10));
    fit -= fit % 2;
    if (engine.unit > fit) {
        engine.unit = std::clamp(fit, 10, 16);
        int32_t width = 4 * engine.unit;
        engine.cardSetName = withCardWidth(engine.cardSetName, width);
        engine.cardBackName = withCardWidth(engine.cardBackName, width);
        if (!plat::folderExists("karten\\" + engine.cardSetName))
            engine.cardSetName = std::to_string(width) + "standard";
        if (!plat::fileExists(backPath(engine.cardBackName)))
            engine.cardBackName = std::to_string(width) + "standard";
    }
    int32_t height = (engine.tableRows + 8) * engine.unit;
    if (!plat::openScreen((engine.tableColumns + 4) * engine.unit, height, height / 8)) endWithoutWindow();
    plat::setWorkPage(0);
    plat::setVisiblePage(0);
}

void startGame(const std::string& name) {
    // A name that is no plain file name never becomes part of a path.
    if (!isPlainName(name)) endDescriptionMissing();
    gameResumed = false;

    ResumeResult resume = loadSavedGame();
    bool loaded = resume == ResumeResult::loaded;
    // Only a save that was read and refused is worth a word: one that another
    // engine took, or one that could not be read, is simply not there for this game.
    bool saveFound = resume == ResumeResult::refused;

    if (loaded) {
        gameResumed = true;
        setUpScreenAndCards();
        engine.undoPiles.resize(engine.pileCount + 1);
        for (int32_t i = 1; i <= engine.pileCount; ++i) {
            if (engine.piles[i].flags & flagCrosswise)
                engine.anyPileCrosswise = -1;
            else
                engine.anyPileUpright = -1;
        }
    } else {
        std::string path = descriptionFile(engine.dataPath, name);
        if (descriptionTooLarge(path)) endDescriptionMissing();
        XmlElement root = readRoot(path);
        readTableSize(root);
        setUpScreenAndCards();
        engine.patienceTitle = getXmlAttribute(root, "name");
        convertUmlauts(engine.patienceTitle, 0);
        convertUmlauts(root.content, 0);
        if (saveFound) {
            // The dialog's white stays: the loader's rule-set prompt prints next
            // in the drawing colour on the black screen, as at any first start.
            plat::setDrawColour(0xFFFFFF);
            showMessageDialog(
                "Das gespeicherte Spiel ist\\nnicht kompatibel zur aktuellen\\nProgrammversion. "
                "Es wird nun\\nein neues Spiel gestartet.",
                " OK ");
        }
        loadDescription(root.content, "");
        // A description that would make the engine hold too much, or a game whose
        // save could outgrow what the reader takes back (it would be refused and
        // deleted at the next start), is not played.
        if (storedBeyondBound()) endDescriptionMissing();
        if (largestSaveGameBytes() > maxSaveFileBytes) endDescriptionMissing();
    }

    plat::seedRandom(plat::clockSeconds() + 1.0);
    std::string title = engine.patienceTitle;
    convertUmlauts(title, -1);
    plat::setWindowTitle("quendalor - " + title);
    plat::setDrawColour(0x000000);
    plat::clearScreen(libraryPalette.backgroundColour);

    resolveReferencePiles();
    replaceOddLetters();
    if (!loaded) {
        resolveJumpTargets(engine.actionRules, engine.actionRuleCount);
        resolveJumpTargets(engine.phaseRules, engine.phaseRuleCount);
    }
}
