/*
 * Runs the settings screen. It reads the user's settings file into the manager, lists card sets
 * (entries under karten except ruecken) and backs (karten\ruecken\*.bmp, each with an optional _2
 * second design), and chooses a starting set, width and back. The loop polls keys and the mouse;
 * each left click changes the SettingsScreen indices or a manager setting and redraws only what
 * changed. Set, back and width are kept matching, so a size step needs a set of the same design
 * and a back at the new width. On leaving, the choice is written whenever a set exists.
 */
#include "settings_screen.h"

#include <cstdio>

#include "catalog.h"
#include "clock.h"
#include "data_folder.h"
#include "edit_line.h"
#include "files.h"
#include "input.h"
#include "manager_state.h"
#include "pointer.h"
#include "screen.h"
#include "screen_button.h"
#include "settings_file.h"
#include "text_number.h"

namespace {

// One card set or card back as the screen shows it.
struct CardChoice {
    std::string name;
    int32_t width = 0;
    plat::Image design1;
    plat::Image design2;
    // Set only when a _2.bmp exists for the back; design2 is loaded only in that case.
    bool hasDesign2 = false;
};

// The first two characters of a set's or back's name are its card width.
int32_t widthOf(const std::string& name) {
    // "40standard" gives width 40 and design "standard"; a name of two characters or fewer has an
    // empty design.
    return roundToInt(realNumber(name.substr(0, 2)));
}
std::string designOf(const std::string& name) {
    return name.size() > 2 ? name.substr(2) : "";
}

std::string hexText(int32_t colour) {
    char text[16];
    // Upper-case hex without leading zeros: 0xFFDD55 gives "FFDD55", and 0x00FF00 gives "FF00".
    std::snprintf(text, sizeof text, "%X", uint32_t(colour));
    return text;
}

std::string numberLine(int32_t value) {
    // Non-negative values get a leading space: 0 gives " 0", and -1 gives "-1".
    return value >= 0 ? " " + std::to_string(value) : std::to_string(value);
}

plat::Image loadCardImage(const std::string& path, int32_t width) {
    // The height is width/2*3 in integer steps: 40 gives 60, and 45 gives 66. A missing file
    // leaves the blank image.
    plat::Image image = plat::createImage(width, width / 2 * 3);
    if (plat::fileExists(path)) plat::loadBmp(path, image);
    return image;
}

std::vector<CardChoice> listCardSets() {
    // Folders and files alike count as sets; the back folder and the dot entries are removed.
    std::vector<std::string> names = plat::listFolder("karten\\*", plat::ListFilter::Folders);
    for (std::string& file : plat::listFolder("karten\\*", plat::ListFilter::Files)) names.push_back(file);
    std::erase_if(names, [](const std::string& n) { return n == "ruecken" || n == "." || n == ".."; });
    sortStrings(names, 0, wholeListLast);
    std::vector<CardChoice> sets;
    for (const std::string& name : names) {
        CardChoice set{name, widthOf(name), {}, {}, false};
        set.design1 = loadCardImage("karten\\" + name + "\\kreuz11.bmp", set.width);
        sets.push_back(std::move(set));
    }
    return sets;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::vector<CardChoice> listCardBacks() {
    std::vector<std::string> names;
    for (const std::string& file : plat::listFolder("karten\\ruecken\\*.bmp", plat::ListFilter::Files))
        if (!endsWith(file, "_2.bmp")) names.push_back(file.substr(0, file.size() - 4));
    sortStrings(names, 0, wholeListLast);
    std::vector<CardChoice> backs;
    for (const std::string& name : names) {
        CardChoice back{name, widthOf(name), {}, {}, false};
        back.design1 = loadCardImage("karten\\ruecken\\" + name + ".bmp", back.width);
        const std::string second = "karten\\ruecken\\" + name + "_2.bmp";
        back.hasDesign2 = plat::fileExists(second);
        if (back.hasDesign2) back.design2 = loadCardImage(second, back.width);
        backs.push_back(std::move(back));
    }
    return backs;
}

int32_t indexOfName(const std::vector<CardChoice>& list, const std::string& name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return int32_t(i);
    return -1;
}

std::vector<std::string> namesOf(const std::vector<CardChoice>& list) {
    std::vector<std::string> names;
    for (const CardChoice& c : list) names.push_back(c.name);
    return names;
}

// The screen while it is shown.
struct SettingsScreen {
    std::vector<CardChoice> sets;
    std::vector<CardChoice> backs;
    // set and back are indices into sets and backs, -1 for none; size is the current card width.
    int32_t set = -1;
    int32_t back = -1;
    int32_t size = 0;

    bool hasSet() const { return set >= 0; }
    bool backHasDesign2() const { return back >= 0 && backs[size_t(back)].hasDesign2; }
};

void setCaptions(SettingsScreen& s) {
    ManagerButtons& b = manager.buttons;
    // Without a set the size caption keeps its old text.
    b.cardSetLabel.caption = s.hasSet() ? designOf(s.sets[size_t(s.set)].name) : "KEINE SETS GEFUNDEN";
    if (s.hasSet())
        b.cardSizeLabel.caption = "Gr\x94\xe1"
                                  "e: " +
                                  std::to_string(s.size) + "x" + std::to_string(s.size / 2 * 3);
    b.cardBackLabel.caption = "R\x81"
                              "cken: " +
                              (s.back >= 0 ? designOf(s.backs[size_t(s.back)].name) : "");
    b.tableColourButton.caption = "Tischfarbe: " + hexText(manager.settingTableColour);
    b.backModeButton.caption = manager.backMode == 0 ? "beide R\x81"
                                                       "ckseiten"
                                                     : "nur R\x81"
                                                       "ckseite " +
                                                           std::to_string(manager.backMode);
    b.soundButton.caption = manager.settingSound != 0 ? "Ein" : "Aus";
    b.animationButton.caption = manager.settingAnimation != 0 ? "Ein" : "Aus";
}

void drawPreview(const SettingsScreen& s) {
    if (!s.hasSet()) return;
    const CardChoice* back = s.back >= 0 ? &s.backs[size_t(s.back)] : nullptr;
    drawSettingsPreview(uint32_t(manager.settingTableColour), s.sets[size_t(s.set)].design1,
                        back ? &back->design1 : nullptr, back && back->hasDesign2 ? &back->design2 : nullptr,
                        s.size, manager.backMode);
}

// The outline lies just outside the area drawSettingsPreview fills, so redrawing the preview
// leaves it intact.
void drawColourBox() {
    plat::fillBox(460, 80, 765, 295, uint32_t(manager.settingTableColour));
    plat::drawBox(462, 82, 763, 293, libraryPalette.backgroundColour);
}

void drawBackModeButton(const SettingsScreen& s) {
    // The back mode matters only for a back with a second design, so otherwise the button is drawn
    // disabled.
    drawScreenButton(manager.buttons.backModeButton, s.backHasDesign2() ? styleNormal : styleDisabled);
}

void drawSettingsScreen(const SettingsScreen& s) {
    const ManagerButtons& b = manager.buttons;
    const uint32_t ink = plat::drawColour();
    plat::lockScreen();
    plat::clearScreen(libraryPalette.backgroundColour);
    plat::drawText(300, 30, "E I N S T E L L U N G E N", ink);
    plat::drawText(50, 100, "verwendetes Kartenset:", ink);
    for (const ScreenButton* button : {&b.cardSetPrevButton, &b.cardSetLabel, &b.cardSetNextButton,
                                       &b.cardSizePrevButton, &b.cardSizeLabel, &b.cardSizeNextButton,
                                       &b.cardBackPrevButton, &b.cardBackLabel, &b.cardBackNextButton})
        drawScreenButton(*button, styleNormal);
    drawBackModeButton(s);
    plat::drawText(50, 302, "Soundeffekte:", ink);
    drawScreenButton(b.soundButton, styleNormal);
    plat::drawText(50, 342, "Animation:", ink);
    drawScreenButton(b.animationButton, styleNormal);
    drawScreenButton(b.tableColourButton, styleNormal);
    drawScreenButton(b.okButton, styleNormal);
    drawColourBox();
    drawPreview(s);
    plat::unlockScreen();
}

// The nearest set of the current width, stepping by step (+1 or -1) with
// wrap-around; the current set itself when it is the only one.
void stepCardSet(SettingsScreen& s, int32_t step) {
    const int32_t n = int32_t(s.sets.size());
    for (int32_t k = 1; k <= n; ++k) {
        // k runs up to n, so the last try is the set itself. The double modulo keeps negative
        // offsets in range: set 0, step -1 and n 5 give 4.
        const int32_t i = ((s.set + step * k) % n + n) % n;
        if (s.sets[size_t(i)].width == s.size) {
            s.set = i;
            return;
        }
    }
}

// The nearest other back of the current width; none leaves the back as it is.
void stepCardBack(SettingsScreen& s, int32_t step) {
    const int32_t n = int32_t(s.backs.size());
    // Without a back nothing steps; k stops below n, so the current back is never chosen again.
    if (s.back < 0) return;
    for (int32_t k = 1; k < n; ++k) {
        const int32_t i = ((s.back + step * k) % n + n) % n;
        if (s.backs[size_t(i)].width == s.size) {
            s.back = i;
            return;
        }
    }
}

// The next width in steps of 8 (up or down) that has a set of the current
// design and a back; tried until the limit has been passed or reached.
void stepCardSize(SettingsScreen& s, int32_t step) {
    const std::string design = designOf(s.sets[size_t(s.set)].name);
    const std::vector<std::string> backNames = namesOf(s.backs);
    // Going up from 48 with design "standard", 56standard is tried first; if it or a width-56 back
    // is missing, 64 follows, and so on.
    for (int32_t width = s.size + step;; width += step) {
        const int32_t set = indexOfName(s.sets, std::to_string(width) + design);
        // Without any back no width is accepted, so the size stays as it is.
        const int32_t back = s.back >= 0 ? findBackOfSize(backNames, s.back, width) : -1;
        if (set >= 0 && back >= 0) {
            s.set = set;
            s.back = back;
            s.size = width;
            return;
        }
        // The limit width is tried before stopping: going up from 88, 96 is the last try. If
        // nothing is found, set, back and size stay unchanged.
        if (step < 0 ? width <= 40 : width >= 96) return;
    }
}

void chooseStart(SettingsScreen& s) {
    // The set falls back from the saved one to 40standard and then to the first set. The back
    // falls back from the saved one to the first of the set's width and then to the first back.
    s.set = indexOfName(s.sets, manager.settingCardSet);
    if (s.set < 0) s.set = indexOfName(s.sets, "40standard");
    if (s.set < 0 && !s.sets.empty()) s.set = 0;
    if (s.hasSet()) s.size = s.sets[size_t(s.set)].width;
    s.back = indexOfName(s.backs, manager.settingCardBack);
    for (size_t i = 0; s.back < 0 && i < s.backs.size(); ++i)
        if (s.backs[i].width == s.size) s.back = int32_t(i);
    if (s.back < 0 && !s.backs.empty()) s.back = 0;
}

// One left click, tested against every button in turn.
void handleClick(SettingsScreen& s, const plat::MouseState& mouse) {
    ManagerButtons& b = manager.buttons;
    // Each button is tested on its own. Steps pause 200 ms, so a held button repeats as the loop
    // calls again, while toggles wait for release and flip once per press.
    if (s.hasSet() && (hits(b.cardSetPrevButton, mouse) || hits(b.cardSetNextButton, mouse))) {
        stepCardSet(s, hits(b.cardSetPrevButton, mouse) ? -1 : 1);
        setCaptions(s);
        drawScreenButton(b.cardSetLabel, styleNormal);
        drawPreview(s);
        plat::sleepMs(200);
    }
    // At 40 and 96 the matching size button does nothing.
    const bool sizeDown = hits(b.cardSizePrevButton, mouse) && s.size > 40;
    const bool sizeUp = hits(b.cardSizeNextButton, mouse) && s.size < 96;
    if (s.hasSet() && (sizeDown || sizeUp)) {
        stepCardSize(s, sizeDown ? -8 : 8);
        setCaptions(s);
        drawScreenButton(b.cardSizeLabel, styleNormal);
        drawScreenButton(b.cardBackLabel, styleNormal);
        drawBackModeButton(s);
        drawPreview(s);
        plat::sleepMs(200);
    }
    if (hits(b.cardBackPrevButton, mouse) || hits(b.cardBackNextButton, mouse)) {
        stepCardBack(s, hits(b.cardBackPrevButton, mouse) ? -1 : 1);
        setCaptions(s);
        drawScreenButton(b.cardBackLabel, styleNormal);
        drawBackModeButton(s);
        drawPreview(s);
        plat::sleepMs(200);
    }
    if (hits(b.backModeButton, mouse) && s.backHasDesign2()) {
        // Cycles through 0, 1 and 2.
        manager.backMode = (manager.backMode + 1) % 3;
        setCaptions(s);
        drawScreenButton(b.backModeButton, styleNormal);
        drawPreview(s);
        waitForRelease();
    }
    for (auto [button, value] : {std::pair{&b.soundButton, &manager.settingSound},
                                 std::pair{&b.animationButton, &manager.settingAnimation}}) {
        if (!hits(*button, mouse)) continue;
        *value = -1 - *value;
        setCaptions(s);
        drawScreenButton(*button, styleNormal);
        waitForRelease();
    }
    if (hits(b.tableColourButton, mouse)) {
        waitForRelease();
        const std::string text =
            editLine(b.tableColourButton.x + 135, b.tableColourButton.y + 4, editHexColour);
        if (!text.empty()) {
            // The &h prefix is the same one settingsFileLines writes and readSettingsFile reads
            // back. Empty input keeps the colour, and the caption shows the text as typed.
            manager.settingTableColour = roundToInt(realNumber("&h" + text));
            b.tableColourButton.caption = "Tischfarbe: " + text;
        }
        drawScreenButton(b.tableColourButton, styleNormal);
        drawColourBox();
        drawPreview(s);
    }
}

void writeSettingsFile(const SettingsScreen& s) {
    // With no backs the previous back name is kept; the caller makes sure a set exists.
    const std::string back = s.back >= 0 ? s.backs[size_t(s.back)].name : manager.settingCardBack;
    manager.settingCardSet = s.sets[size_t(s.set)].name;
    manager.settingCardBack = back;
    plat::writeTextLines(settingsFilePath(), settingsFileLines(manager.settingCardSet, back));
}

} // namespace

std::string settingsFilePath() {
    return settingsFileIn(userFolder());
}

void readSettingsFile() {
    SettingsFile settings;
    // A missing or unreadable file leaves every setting as it was.
    if (!readSettingsFileAt(settingsFilePath(), settings)) return;
    manager.settingCardSet = settings.cardSet;
    manager.settingCardBack = settings.cardBack;
    if (settings.hasBackMode) manager.backMode = settings.backMode;
    // Read as reals and rounded, as the manager reads all its numbers.
    manager.settingSound = roundToInt(realNumber(settings.sound));
    manager.settingAnimation = roundToInt(realNumber(settings.animation));
    manager.settingTableColour = roundToInt(realNumber(settings.tableColour));
}

std::vector<std::string> settingsFileLines(const std::string& cardSet, const std::string& cardBack) {
    // Five lines: set, back with the mode after a space, sound, animation and colour. The defaults
    // with no back give "40standard", " 0", "-1", " 0" and "&hFFDD55".
    return {cardSet, cardBack + " " + std::to_string(manager.backMode), numberLine(manager.settingSound),
            numberLine(manager.settingAnimation), "&h" + hexText(manager.settingTableColour)};
}

// Searches from after current, wrapping round to current itself, for the current design at size
// and returns it at once; otherwise it returns the last same-width back met, or -1. Backs 40a,
// 40b, 48a and 48c with current 1 and size 48 look for 48b and return 3.
int32_t findBackOfSize(const std::vector<std::string>& backs, int32_t current, int32_t size) {
    const int32_t n = int32_t(backs.size());
    if (current < 0 || current >= n) return -1;
    const std::string wanted = std::to_string(size) + designOf(backs[size_t(current)]);
    int32_t sameWidth = -1;
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t i = (current + k) % n;
        if (backs[size_t(i)] == wanted) return i;
        if (widthOf(backs[size_t(i)]) == size) sameWidth = i;
    }
    return sameWidth;
}

void drawSettingsPreview(uint32_t colour, const plat::Image& card, const plat::Image* back1,
                         const plat::Image* back2, int32_t size, int32_t backMode) {
    // The card is drawn twice, the second copy offset down and right by a quarter of the width.
    const int32_t shift = size / 4;
    plat::lockScreen();
    plat::fillBox(463, 83, 762, 292, colour);
    plat::putImage(480, 100, card, plat::PutMode::Transparent);
    plat::putImage(480 + shift, 100 + shift, card, plat::PutMode::Transparent);
    // Modes apply only when both designs exist: 1 shows design 1 twice, and 2 shows design 2
    // twice.
    if (back2 != nullptr && back1 != nullptr) {
        if (backMode == 1) back2 = back1;
        if (backMode == 2) back1 = back2;
    }
    if (back2 == nullptr) {
        if (back1 != nullptr) plat::putImage(620, 100, *back1, plat::PutMode::Transparent);
    } else {
        plat::putImage(620, 100, *back2, plat::PutMode::Transparent);
        if (back1 != nullptr) plat::putImage(620 + shift, 100 + shift, *back1, plat::PutMode::Transparent);
    }
    plat::unlockScreen();
}

int32_t runSettingsScreen() {
    readSettingsFile();
    SettingsScreen s;
    s.sets = listCardSets();
    s.backs = listCardBacks();
    chooseStart(s);
    setCaptions(s);
    drawSettingsScreen(s);

    bool closed = false;
    // A click still held from opening the screen is not taken as a press.
    waitForRelease();
    for (;;) {
        plat::sleepMs(1);
        const plat::MouseState mouse = plat::getMouse();
        const std::string key = plat::inkey();
        // Closing the window returns -27, while Esc or OK return 0; the settings are written on
        // each of these exits.
        if (key == plat::windowCloseKey) {
            closed = true;
            break;
        }
        if (key == std::string(1, plat::keyEsc)) break;
        // Only a buttons value of exactly 1 counts as a click.
        if (mouse.buttons != 1) continue;
        if (hits(manager.buttons.okButton, mouse)) break;
        handleClick(s, mouse);
    }
    if (s.hasSet()) writeSettingsFile(s);
    return closed ? -27 : 0;
}
