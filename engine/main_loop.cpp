/*
 * Drives a game from start to end. runEngine sets up engine state, reads options, starts the game,
 * shows its first frame, runs the game-start rules and enters mainLoop, which repeats
 * mainLoopRound with no exit of its own. Each round polls the mouse and one key, may open the game
 * menu, acts on keys and single-button presses, and ends the program through endGame once the
 * points reach their maximum. Every way out passes through endGame or an exit call. The
 * termination action saves the game first, until endGame switches it to only printing the result
 * line.
 */
#include "main_loop.h"

#include <cstdio>
#include <cstdlib>

#include "board_menu.h"
#include "card_images.h"
#include "clock.h"
#include "command_line.h"
#include "drawing.h"
#include "engine_state.h"
#include "files.h"
#include "game_start.h"
#include "input.h"
#include "message_box.h"
#include "pile_attributes.h"
#include "player_input.h"
#include "process.h"
#include "random.h"
#include "rules.h"
#include "save_game.h"
#include "screen.h"
#include "screen_button.h"
#include "sound.h"
#include "table.h"
#include "termination.h"
#include "text_number.h"

namespace {

// One-character strings, so they compare directly with the text that inkey returns.
const std::string keyEscape(1, plat::keyEsc);
const std::string keyUndo(1, plat::keyBackspace);

// Writes the text unchanged and exits with status 0. It is used when the arguments ask only for
// informational output, before any window exists.
[[noreturn]] void printAndEnd(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    std::exit(0);
}

// One line naming a folder; anything far larger is not read.
constexpr size_t maxDataPathBytes = 4096;

// The first line of "datenpfad" in the current folder becomes dataPath. A missing file, a failed
// read or an empty file leave dataPath unchanged. runEngine changes to the program folder before
// calling this.
void readDataPath() {
    std::vector<std::string> lines;
    if (plat::fileExists("datenpfad") && plat::readTextLines("datenpfad", lines, maxDataPathBytes) &&
        !lines.empty())
        engine.dataPath = lines[0];
}

// Only a single button counts as a press. A mask such as 3, with two buttons held, does not.
bool isPressMask(int32_t buttons) {
    return buttons == 1 || buttons == 2 || buttons == 4;
}

// A pointsMax of 0 or less means the game is never won by points.
bool gameWon() {
    return engine.pointsMax > 0 && engine.points >= engine.pointsMax;
}

// A termination signal or a lost display keeps an unfinished game, as the quit
// question's "Speichern" does.
[[noreturn]] void saveAndEnd() {
    saveGame();
    endGame(outcomeSavedAndEnded);
}

// Polls with short pauses until no button is held. Otherwise the press that chose a menu item
// would be read again by the next round's getMouse.
void waitForButtonsUp() {
    while (plat::getMouse().buttons >= 1) plat::inputRoundPause(1);
}

// Only upper-case "S" starts the screenshot aid. The letters h, r and a are accepted in either
// case.
void actOnKey(const std::string& key) {
    if (key == "h" || key == "H")
        drawBoard();
    else if (key == "r" || key == "R")
        redrawTable(0);
    else if (key == "S")
        screenshotAid();
    else if (key == "a" || key == "A")
        autoPlay();
    else if (key == keyUndo)
        undoMove();
}

} // namespace

void createBuiltInTemplates() {
    static const struct {
        const char* id;
        char letter;
    } kinds[7] = {{"stapel", 'X'}, {"stock", 'S'},  {"abwurf", 'A'}, {"grund", 'G'},
                  {"hilf", 'H'},   {"keller", 'K'}, {"reserve", 'R'}};
    engine.templateCount = 7;
    // Eight slots, so that slots 1 to 7 match the kinds list and slot 0 stays empty.
    engine.pileTemplates.assign(8, PileTemplate{});
    for (int slot = 1; slot <= 7; ++slot) {
        Pile& pile = engine.pileTemplates[static_cast<size_t>(slot)].pile;
        pile.id = kinds[slot - 1].id;
        pile.letter = static_cast<uint8_t>(kinds[slot - 1].letter);
    }
    // Slot 4 is "grund" and slot 6 is "keller".
    setPileAttribute(&engine.pileTemplates[4].pile, "auto", "ja", "");
    setPileAttribute(&engine.pileTemplates[6].pile, "max", "1", "");
    setPileAttribute(&engine.pileTemplates[6].pile, "folgestart", "frei", "");
    // Visibility is set last and for all seven templates, after the attribute calls above.
    for (int slot = 1; slot <= 7; ++slot) {
        Pile& pile = engine.pileTemplates[static_cast<size_t>(slot)].pile;
        pile.visible = unlimited;
        pile.visibleAtLoad = unlimited;
    }
}

void applyStartSettings() {
    plat::seedRandom(engine.randomSeed);
    // The first two characters of the card set name give the card width. For example "40standard"
    // gives 40 / 4 = 10.
    engine.unit = num(engine.cardSetName.substr(0, 2)) / 4;
    // A card set name without its width would give a window without size.
    if (engine.unit < 10) engine.unit = 10;
    startSound();
}

void runEngine(const std::vector<std::string>& args) {
    plat::changeFolder(plat::programFolder());
    libraryPalette = enginePalette;
    readDataPath();
    std::string text;
    // The informational output exits before the screen is prepared and before args[0] is read.
    if (informationalText(args, text)) printAndEnd(text);
    engine.patienceName = args[0];

    plat::prepareScreen();
    plat::changeFolder(plat::programFolder());
    // Slot 0 is left empty and the count starts at 0, so appendRuleItem's first item gets index 1.
    engine.ruleItems.assign(1, RuleItem{});
    engine.ruleItemCount = 0;
    engine.hitMap.assign(34, std::vector<CardPosition>(26));
    // The clock supplies the default seed. The generator is seeded only in applyStartSettings,
    // after parseOptions has run.
    engine.randomSeed = plat::clockSeconds();
    createBuiltInTemplates();
    // The defaults are set before parseOptions and applyStartSettings, and applyStartSettings
    // reads cardSetName for the unit.
    engine.cardSetName = "40standard";
    engine.cardBackName = "40standard";
    parseOptions(args);
    // Every key the engine reads is a single key: a letter, a digit or a control key.
    plat::leaveOutInputMethods();
    applyStartSettings();

    startGame(engine.patienceName);
    // From here on, a termination signal saves the game and ends it.
    plat::setTerminationAction(saveAndEnd);
    // The dealt table is the window's first frame: the redraw's steps in between
    // (the page copied back, the working page cleared) are not shown on their own.
    plat::lockScreen();
    refreshTable();
    redrawTable(0);
    plat::unlockScreen();
    readRemainingCardImages();
    CardPosition target;
    // The start rules target the first card of pile 1 when any pile exists. Otherwise they get a
    // default position.
    if (engine.pileCount >= 1) target = {1, 0, engine.piles[1].cards[0]};
    CardPosition source;
    runRules(eventGameStart, target, source, -1);
    mainLoop();
}

// Only the left button (mask 1) counts. For example, with 10 columns, 4 rows and unit 10, the
// click needs x > 95 and y > 101.
bool inMenuCorner(int32_t buttons, int32_t x, int32_t y) {
    return buttons == 1 && x > (engine.tableColumns + 2) * engine.unit - 25 &&
           y > (engine.tableRows + 6) * engine.unit + 1;
}

void actOnMenuResult(int32_t result, RoundInput& input) {
    switch (result) {
    // Cases 1 and 3 need no break, since endGame does not return.
    case 1:
        endGame(outcomeLost);
    case 2:
        // A new game is asked for only when a player name is set. Otherwise result 2 does nothing.
        if (!engine.playerName.empty()) endGame(outcomeNewGameAsked);
        break;
    case 3:
        saveGame();
        endGame(outcomeSavedAndEnded);
    case 5:
        // Results 5 and 7 only set the round's key. actOnKey then performs the undo or the board
        // drawing in the same round.
        input.key = keyUndo;
        break;
    case 6:
        // Bitwise not toggles 0 and -1.
        engine.animationOn = ~engine.animationOn;
        break;
    case 7:
        input.key = "h";
        break;
    case -1:
        // A window closed while the menu was open becomes the close key, so askQuit handles it in
        // this round.
        input.key = plat::windowCloseKey;
        break;
    default:
        break;
    }
}

void undoMove() {
    // One step of undo: undoAvailable is cleared, so a second undo does nothing until a new copy
    // is made.
    if (engine.undoAvailable <= 0) return;
    for (int32_t i = 1; i <= engine.pileCount; ++i) {
        size_t slot = static_cast<size_t>(i);
        // Piles 1 to pileCount are copied, skipping any index past either vector.
        if (slot < engine.piles.size() && slot < engine.undoPiles.size())
            engine.piles[slot] = engine.undoPiles[slot];
    }
    engine.undoAvailable = 0;
    engine.stopFlags = 0;
    refreshTable();
    redrawTable(0);
}

void screenshotAid() {
    // The info file, holding the name, columns and rows, is written only when the folder exists.
    // The tool command runs either way.
    if (plat::folderExists("0_screenshots"))
        plat::writeTextLines(
            "0_screenshots\\0_info",
            {engine.patienceName, printedNumber(engine.tableColumns), printedNumber(engine.tableRows)});
    plat::runShellCommand("xfce4-screenshooter -w -o 0_screenshots/0_screenshooter");
}

// A round goes past the idle pause only for the window-close key, a won game or a single-button
// press. Every other round ends after a one-unit pause. When the menu reports the window closed,
// key actions and the pause are skipped, and askQuit is asked at once.
void mainLoopRound() {
    plat::MouseState mouse = plat::getMouse();
    RoundInput input{mouse.x, mouse.y, mouse.buttons, plat::inkey()};

    bool windowClosedInMenu = false;
    if (input.key == keyEscape || inMenuCorner(input.buttons, input.x, input.y)) {
        int32_t result = showGameMenu();
        actOnMenuResult(result, input);
        windowClosedInMenu = result == -1;
        if (!windowClosedInMenu) waitForButtonsUp();
    }

    if (!windowClosedInMenu) {
        actOnKey(input.key);
        if (input.key != plat::windowCloseKey && !gameWon()) {
            plat::idlePause(1);
            if (!isPressMask(input.buttons)) return;
        }
    }

    if (input.key == keyEscape || input.key == plat::windowCloseKey) askQuit(input.key);
    if (isPressMask(input.buttons)) handlePress(input.buttons, input.x, input.y, input.key);
    if (gameWon()) endGame(outcomeWon);
}

void mainLoop() {
    // Never returns. The program ends inside a round through endGame or exit.
    for (;;) mainLoopRound();
}

void askQuit(const std::string& key) {
    if (key != std::string(1, plat::keyEsc) && key != plat::windowCloseKey) return;
    // The dialog is drawn in white, and the colour is set back to black afterwards.
    plat::setDrawColour(0xFFFFFF);
    int32_t answer =
        showMessageDialog("Die Patience wurde nicht gel\xC3\xB6st.\\nWollen Sie das Spiel beenden?",
                          "Ende\\nSpeichern\\nAbbruch");
    plat::setDrawColour(0x000000);
    // Answer 1 (Ende) ends the game as lost and answer 2 (Speichern) saves first. Any other answer
    // returns, and play goes on.
    if (answer == 1) endGame(outcomeLost);
    if (answer == 2) {
        saveGame();
        endGame(outcomeSavedAndEnded);
    }
}

std::string resultLine(int32_t outcome, int32_t points) {
    // The points share the line with the outcome; more than 16 bits would carry into it.
    if (points < 0) points = 0;
    if (points > 0xFFFF) points = 0xFFFF;
    // For example, outcome 2 with 300 points gives 131072 + 300 = 131372, printed as " 131372".
    // The sum is taken unsigned, so an outcome with the sign bit set prints as a negative number
    // without the leading blank.
    int32_t value =
        static_cast<int32_t>(static_cast<uint32_t>(outcome) * 65536u + static_cast<uint32_t>(points));
    return (value >= 0 ? " " : "") + std::to_string(value) + "\r\n";
}

namespace {

// Also serves as the termination action once endGame has started. It clamps negative points to 0
// before printing and exits with status 0.
[[noreturn]] void printResultAndEnd() {
    if (engine.points < 0) engine.points = 0;
    std::string line = resultLine(engine.gameOutcome, engine.points);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    plat::allowEndingAtOnce(); // the game is kept and answered for: what is left may be cut short
    if (plat::screenIsOpen()) plat::closeScreen();
    std::exit(0);
}

} // namespace

void endGame(int32_t outcome) {
    engine.gameOutcome = outcome;
    // The game is over already: a signal during the end rules only cuts them short.
    plat::setTerminationAction(printResultAndEnd);
    // A won game runs the won rules. A lost game or a new game asked for runs the lost rules. Any
    // other outcome, such as saved and ended, runs no end rules.
    RuleEvent event = outcome == outcomeWon                                        ? eventGameWon
                      : (outcome == outcomeLost || outcome == outcomeNewGameAsked) ? eventGameLost
                                                                                   : 0;
    if (event != 0) {
        CardPosition target;
        if (engine.pileCount >= 1) target = {1, 0, engine.piles[1].cards[0]};
        CardPosition source;
        runRules(event, target, source, -1);
    }
    dropCardImages();
    printResultAndEnd();
}
