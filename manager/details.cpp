/*
 * Shows one patience's details page: a miniature of its table, its instructions, the user's
 * statistics with the recent-games chart, a rule-set switch and the start and back buttons.
 * showDetails saves the screen and reads the description, from its file or, in the online list,
 * from the update server; buildView then reads the layout of the current rule set through
 * readPreviewLayout and draws everything on page 1 before copying it to page 0. The loop polls
 * keys and mouse, switching the rule set rebuilds the whole view, and leaving restores the saved
 * screen and title. Template and pile lists keep index 0 unused.
 */
#include "details.h"

#include <algorithm>

#include "catalog.h"
#include "chart.h"
#include "clock.h"
#include "direction.h"
#include "files.h"
#include "http_client.h"
#include "image.h"
#include "input.h"
#include "list_page.h"
#include "online_update.h"
#include "play.h"
#include "pointer.h"
#include "rule_set_walk.h"
#include "screen.h"
#include "screen_button.h"
#include "text_convert.h"
#include "text_number.h"
#include "xml_reader.h"

namespace {

constexpr uint32_t warningRed = 0xFF1111;
constexpr int32_t instructionWidth = 95;

int32_t integerOf(const std::string& text) {
    return roundToInt(realNumber(text));
}

// Presence is told by getXmlAttribute leaving element.error empty; the error is cleared before, so
// an older error is not counted, and after, so none reaches the caller.
bool hasAttribute(XmlElement& element, const std::string& name, std::string& value) {
    element.error.clear();
    value = getXmlAttribute(element, name);
    const bool present = element.error.empty();
    element.error.clear();
    return present;
}

// The kind sets letter and capacity; a template's id gives all its settings.
void applyKind(PreviewPile& p, const std::vector<PreviewPile>& templates) {
    // keller piles hold one card and show a lower-case k; the five built-in kinds show their first
    // letter in capitals, so grund gives G; any other kind is looked up as a template id from
    // index 1 and copies that template's settings. A kind matching nothing leaves the pile as it
    // was.
    if (p.kindName == "keller") {
        p.capacity = 1;
        p.letter = 'k';
        return;
    }
    for (const char* kind : {"stock", "abwurf", "grund", "hilf", "reserve"}) {
        if (p.kindName == kind) {
            p.letter = uint8_t(kind[0] - 'a' + 'A');
            return;
        }
    }
    for (size_t t = 1; t < templates.size(); ++t) {
        const PreviewPile& from = templates[t];
        if (from.id != p.kindName) continue;
        p.capacity = from.capacity;
        p.direction = from.direction;
        p.tightFrom = from.tightFrom;
        p.visible = from.visible;
        p.faceDown = from.faceDown;
        p.flags = from.flags;
        p.dealtCount = from.dealtCount;
        // Only the first dealtCount flags are copied; the rest of the pile's array is left as it
        // was.
        std::copy_n(from.dealtFaceDown.begin(), from.dealtCount, p.dealtFaceDown.begin());
        p.letter = from.letter;
        return;
    }
}

void readPileChildren(PreviewPile& p, const std::string& content) {
    XmlWalk children = startXmlWalk(content);
    while (!xmlWalkRest(children).empty()) {
        XmlElement child = nextXmlElement(children);
        if (child.tagName.empty()) break;
        const std::string& name = child.tagName;
        // "frei" is no limit, as the engine reads it: the miniature then shows every dealt card.
        if (name == "max") p.capacity = child.content == "frei" ? maxPreviewCards : integerOf(child.content);
        if (name == "richtung") p.direction = uint8_t(parseDirection(child.content));
        if (name == "eng") p.tightFrom = integerOf(child.content);
        if (name == "sicht" && child.content == "verdeckt") p.faceDown = 1;
        if (name == "sichtbar")
            p.visible = child.content == "komplett" ? maxPreviewCards : integerOf(child.content);
        if (name == "lage" && child.content == "quer") p.flags |= crosswiseFlag;
        if (name == "lege") {
            std::string count;
            // Without anz a lege element deals one card, and dealing stops at maxPreviewCards
            // however many are asked for.
            const int32_t n = hasAttribute(child, "anz", count) ? integerOf(count) : 1;
            const bool faceDown = getXmlAttribute(child, "typ") == "verdeckt";
            for (int32_t k = 0; k < n && p.dealtCount < maxPreviewCards; ++k) {
                if (faceDown) p.dealtFaceDown[p.dealtCount] = 1;
                ++p.dealtCount;
            }
        }
    }
}

void readPile(XmlElement& element, PreviewPile& p, const PreviewLayout& layout,
              const std::vector<PreviewPile>& templates) {
    p.kindName = getXmlAttribute(element, "typ");
    applyKind(p, templates);
    const std::string shortName = getXmlAttribute(element, "kuerzel");
    // A kuerzel replaces the kind's letter only if its first byte lies in 33 to 127; a letter
    // still outside that range after both steps becomes X.
    if (!shortName.empty() && uint8_t(shortName[0]) >= 33 && uint8_t(shortName[0]) <= 127)
        p.letter = uint8_t(shortName[0]);
    if (p.letter < 33 || p.letter > 127) p.letter = 'X';
    p.id = getXmlAttribute(element, "id");
    // A pile further off than its dealt cards can fan (two places a card) never
    // comes into view; the bound keeps the miniature's pixel sums inside 32 bits.
    constexpr int32_t furthestOff = -4 * maxPreviewCards;
    p.gridX = std::clamp(integerOf(getXmlAttribute(element, "x")), furthestOff, layout.gridWidth);
    p.gridY = std::clamp(integerOf(getXmlAttribute(element, "y")), furthestOff, layout.gridHeight);
    // Every pile starts fully visible; a sichtbar child read below may lower that.
    p.visible = maxPreviewCards;
    readPileChildren(p, element.content);
}

void readLayoutElement(XmlElement& element, CatalogEntry& entry, PreviewLayout& layout,
                       std::vector<PreviewPile>& templates) {
    const std::string& name = element.tagName;
    if (name == "punktemax") entry.pointsMax = integerOf(element.content);
    if (name == "vorlage") {
        // Slot 0 gets a blank template once, so real templates start at 1, where applyKind looks.
        if (templates.empty()) templates.resize(1);
        templates.emplace_back();
        // Earlier templates are already in the list while this one is read, so a template may take
        // its settings from one declared before it.
        readPile(element, templates.back(), layout, templates);
    }
    // The miniature shows the first piles a table can hold; more are left out.
    if (name == "feld" && layout.previewPileCount < maxPreviewPiles) {
        // The same blank slot 0 for piles, so previewPileCount equals the index of the last pile.
        if (layout.previewPiles.empty()) layout.previewPiles.resize(1);
        PreviewPile pile;
        readPile(element, pile, layout, templates);
        layout.previewPiles.push_back(std::move(pile));
        ++layout.previewPileCount;
    }
}

void drawMiniaturePile(const PreviewPile& p) {
    const uint32_t ink = plat::drawColour();
    int32_t gx = p.gridX, gy = p.gridY;
    // q is 1 for a crosswise pile: its box becomes 15 by 10 pixels instead of 10 by 15 and moves 2
    // right and 2 up.
    const int32_t q = (p.flags & crosswiseFlag) ? 1 : 0;
    // Cards beyond the capacity are not drawn, nor those beyond visible.
    const int32_t n = std::min<int32_t>(p.dealtCount, p.capacity);
    // The fan step drops from two grid places to one once the dealt cards reach tightFrom;
    // tightFrom 0 keeps the wide step.
    const int32_t step = p.tightFrom > 0 && p.dealtCount >= p.tightFrom ? 1 : 2;
    for (int32_t k = 0; k < n && k < p.visible; ++k) {
        // Cards left of the grid are skipped but still move the position, so a pile starting off
        // the table can fan into view.
        if (gx >= 0) {
            // One grid unit is five pixels, with the grid's origin at pixel (20, 17).
            const int32_t x = 5 * gx + 20 + 2 * q, y = 5 * gy + 17 - 2 * q;
            const int32_t x2 = x + 10 + 5 * q, y2 = y + 15 - 5 * q;
            plat::drawBox(x, y, x2, y2, ink);
            plat::fillBox(x + 1, y + 1, x2 - 1, y2 - 1,
                          p.dealtFaceDown[size_t(k)] == 1 ? 0x999999 : 0x000000);
        }
        // No step follows the last card, so with every card visible the letter sits on the last
        // card drawn.
        if (k < n - 1) offsetByDirection(p.direction, gx, gy, -step, step, -step, step);
    }
    // The letter appears only where the walk ended on the grid.
    if (gx >= 0 && gy >= 0 && p.visible >= 0)
        plat::drawText(5 * gx + 5 * q + 22, 5 * gy - 5 * q + 18, std::string(1, char(p.letter)), ink);
}

// The view's own texts, kept while it is shown.
struct DetailsView {
    // An empty element when the description could not be read or its root is not spiel.
    XmlElement root;
    PreviewLayout layout;
    std::string ruleLabel;
    bool online = false;
};

int32_t currentRuleSetOf(const CatalogEntry& entry) {
    return std::clamp(entry.statistics->currentRuleSet, 1, maxRuleSets);
}

std::string ruleLabelOf(const CatalogEntry& entry) {
    // currentRuleSetOf clamps, so an out-of-range rule set index still picks one of the stored
    // texts.
    std::string text = entry.ruleTexts[size_t(currentRuleSetOf(entry))];
    convertUmlauts(text, 0);
    // The rule text is held to 83 characters, so that the 90 of the label fill
    // its width and the caption starts at its left edge.
    text.resize(83, ' ');
    return "Regel: " + text;
}

XmlElement readRoot(const CatalogEntry& entry, bool online) {
    std::string text;
    if (online) {
        const std::string answer = httpGet(updateServerHost(), "quendalor/spiele/" + entry.fileName + ".xml");
        // Anything in the answer before the XML declaration is dropped; an answer without one
        // leaves the text empty.
        const size_t start = answer.find("<?xml ");
        if (start != std::string::npos) text = answer.substr(start);
    } else if (!plat::readBinaryFile(descriptionPath(entry.fileName), text, maxDescriptionBytes)) {
        text.clear();
    }
    XmlElement root = parseXmlElement(text, nullptr);
    // Any other root, a failed read or fetch included, becomes an empty element, so the reads that
    // follow find no layout or attributes.
    if (root.tagName != "spiel") root = XmlElement{};
    return root;
}

bool startShown(const CatalogEntry& entry) {
    // The start button appears only when the engine's build is at least the one the description
    // needs and the patience is active.
    return entry.requiredBuild <= buildOf(manager.engineRevision) && entry.inactive == 0;
}

void drawStatistics(const CatalogEntry& entry, const DetailsView& view, int32_t y) {
    const PatienceStatistics& s = *entry.statistics;
    const size_t r = size_t(currentRuleSetOf(entry));
    const uint32_t ink = plat::drawColour();
    const int64_t games = int64_t(s.wins[r]) + s.losses[r]; // each may stand at the int32 limit
    plat::drawText(20, y,
                   "Sie haben die Patience bisher " + std::to_string(games) + " mal gespielt und dabei " +
                       std::to_string(s.wins[r]) + " mal gewonnen und " + std::to_string(s.losses[r]) +
                       " mal verloren.",
                   ink);
    std::string average = "Im Durchschnitt erzielten Sie " + averageText(s.totalPoints[r], games) + " Punkte";
    if (entry.overallAverage > 0)
        average += ", der Gesamtschnitt betr\x84gt " + std::to_string(entry.overallAverage) + " Punkte";
    plat::drawText(20, y + 20, average + ".", ink);
    ManagerButtons& b = manager.buttons;
    if (entry.ruleSetCount > 1) {
        // The switch and its label become buttons only with more than one rule set; otherwise they
        // stay as buildView reset them.
        b.ruleSetButton = setScreenButton(20, y + 58, 20, 20, 1, "");
        b.ruleSetLabel = setScreenButton(50, y + 60, 720, 0, 0, view.ruleLabel);
        drawScreenButton(b.ruleSetButton, styleNormal);
        drawScreenButton(b.ruleSetLabel, styleNormal);
    }
    drawHistoryChart(entry);
}

// The lowest pixel row, counted from the statistics' first line, of what the
// view draws below the instructions.
int32_t tailBelowInstructions(const CatalogEntry& entry, const DetailsView& view) {
    // Online only one line of text stands under the instructions.
    if (view.online) return 15;
    return entry.ruleSetCount > 1 ? 78 : 35; // the switch's lower edge, or the second line
}

// As many instruction lines as leave the statistics, the switch and its label
// wholly visible above the buttons; a cut text says so with "..." on its last
// line shown.
std::vector<std::string> fittedInstructions(const CatalogEntry& entry, const DetailsView& view,
                                            int32_t textTop) {
    std::vector<std::string> lines = breakInstructions(entry.instructions);
    const int32_t lowestRow = manager.buttons.backButton.y - 1;
    // With the back button's top at row 520, offline with a switch and textTop 280, room is 519 -
    // 78 - 20 - 280 = 141 rows, which fits 8 lines of 17 rows.
    const int32_t room = lowestRow - tailBelowInstructions(entry, view) - 20 - textTop;
    const size_t fit = size_t(std::max(0, room / 17));
    if (lines.size() <= fit) return lines;
    lines.resize(fit);
    if (fit > 0) {
        std::string& last = lines.back();
        // Cut to 91 characters so that with "..." the line stays within the 94 that
        // breakInstructions puts on a line.
        last.resize(std::min(last.size(), size_t(instructionWidth - 4)));
        last += "...";
    }
    return lines;
}

void buildView(CatalogEntry& entry, DetailsView& view) {
    PreviewLayout& layout = view.layout;
    // The piles and the points scale are reset so nothing of a previous rule set survives the
    // rebuild.
    layout.previewPileCount = 0;
    layout.previewPiles.clear();
    std::vector<PreviewPile> templates;
    entry.pointsMax = 0;
    readPreviewLayout(entry, layout, view.root.content, templates);

    // Everything is drawn on page 1 and copied to page 0 only at the end, so the view changes in
    // one step.
    plat::setWorkPage(1);
    plat::clearScreen(libraryPalette.backgroundColour);
    drawMiniature(layout);
    const uint32_t ink = plat::drawColour();
    // The text starts below the miniature's frame, which ends at 5 * gridHeight + 35, but never
    // above row 280: grid height 20 gives 280, 70 gives 400.
    const int32_t textTop = std::max(280, 5 * layout.gridHeight + 50);
    if (entry.requiredBuild > buildOf(manager.engineRevision))
        plat::drawText(20, textTop - 20,
                       "WARNUNG: Sie ben\x94tigen f\x81r diese Patience eine neuere tolvern-Version!",
                       warningRed);
    const std::vector<std::string> lines = fittedInstructions(entry, view, textTop);
    for (size_t i = 0; i < lines.size(); ++i) plat::drawText(20, textTop + 17 * int32_t(i), lines[i], ink);
    const int32_t y = textTop + 17 * int32_t(lines.size()) + 20;
    // Reset on each build so a switch from an earlier rule set or entry takes no clicks once it is
    // no longer drawn.
    manager.buttons.ruleSetButton = resetScreenButton();
    manager.buttons.ruleSetLabel = resetScreenButton();
    // Online a state line takes the place of the statistics; an inactive entry there is reported
    // as not installed.
    if (view.online)
        plat::drawText(20, y,
                       entry.inactive == -1 ? "Diese Patience ist zur Zeit nicht installiert."
                                            : "Die Patience kann aktualisiert werden.",
                       ink);
    else
        drawStatistics(entry, view, y);
    if (startShown(entry)) drawScreenButton(manager.buttons.startButton, styleNormal);
    drawScreenButton(manager.buttons.backButton, styleNormal);
    plat::copyPage(1, 0);
    plat::setWorkPage(0);
}

// Pressed, held and released over the button.
bool pressButton(const ScreenButton& button) {
    drawScreenButton(button, stylePressed);
    // The button shows pressed until release, and the click counts only if the mouse comes up over
    // it.
    const plat::MouseState released = waitForRelease();
    drawScreenButton(button, styleNormal);
    return hits(button, released);
}

// A game from the online list is the installed patience's game: its statistics
// are the user's, not those of the offered copy.
CatalogEntry& entryToPlay(CatalogEntry& entry, bool online) {
    // A patience that is not installed is played from the offered entry itself.
    if (online)
        for (CatalogEntry& installed : manager.installedEntries)
            if (installed.fileName == entry.fileName) return installed;
    return entry;
}

} // namespace

void readTableSize(const std::string& fenster, PreviewLayout& layout) {
    layout.gridWidth = 32;
    layout.gridHeight = 20;
    // "40x25" gives 40 by 25; a width under 16 or height under 10 falls back to 32 or 20, and
    // larger values are capped at 100 and 70, so "10x5" gives 32 by 20 and "120x80" gives 100 by
    // 70.
    if (fenster.empty()) return;
    const size_t x = fenster.find('x');
    int32_t w = integerOf(fenster.substr(0, x));
    // Without an x the whole text is the width and the height falls back to 20.
    int32_t h = x == std::string::npos ? 0 : integerOf(fenster.substr(x + 1));
    layout.gridWidth = w < 16 ? 32 : std::min(w, 100);
    layout.gridHeight = h < 10 ? 20 : std::min(h, 70);
}

void readPreviewLayout(CatalogEntry& entry, PreviewLayout& layout, const std::string& text,
                       std::vector<PreviewPile>& templates) {
    const std::string& ruleId = entry.ruleIds[size_t(currentRuleSetOf(entry))];
    // Each element walkRuleSet yields for the current rule set's id goes to readLayoutElement.
    walkRuleSet(text, ruleId,
                [&](XmlElement& element) { readLayoutElement(element, entry, layout, templates); });
}

void drawMiniature(const PreviewLayout& layout) {
    plat::lockScreen();
    // The frame is 10 pixels wider and 20 taller than the grid at five pixels a unit.
    plat::drawBox(20, 15, 5 * layout.gridWidth + 30, 5 * layout.gridHeight + 35, plat::drawColour());
    // Piles are drawn from last to first, so earlier piles end up on top where they overlap.
    for (int32_t i = layout.previewPileCount; i >= 1; --i) drawMiniaturePile(layout.previewPiles[size_t(i)]);
    plat::unlockScreen();
}

std::vector<std::string> breakInstructions(const std::string& instructions) {
    // Line breaks are the two characters backslash and n; appending one ends the text with a
    // break, so the last piece is pushed too and the text runs empty: "Lege\\nKarten" gives "Lege"
    // and "Karten".
    std::string text = instructions + "\\n";
    std::vector<std::string> lines;
    while (!text.empty()) {
        const size_t pair = text.find("\\n");
        // A break within the first 94 characters ends the line there; otherwise the line ends at
        // the last blank up to column 94, and that blank is dropped.
        if (pair != std::string::npos && pair < size_t(instructionWidth)) {
            lines.push_back(text.substr(0, pair));
            text.erase(0, pair + 2);
            continue;
        }
        const size_t blank = text.rfind(' ', instructionWidth - 1);
        if (blank != std::string::npos) {
            lines.push_back(text.substr(0, blank));
            text.erase(0, blank + 1);
        } else {
            // A stretch without a blank is cut where the line is full.
            lines.push_back(text.substr(0, instructionWidth - 1));
            text.erase(0, std::min(text.size(), size_t(instructionWidth - 1)));
        }
    }
    return lines;
}

std::string averageText(int32_t totalPoints, int64_t games) {
    // No games or no points gives "0", which also keeps the division away from zero.
    if (totalPoints <= 0 || games <= 0) return "0";
    return formatAverage(double(totalPoints) / double(games));
}

namespace {

// The screen under the view. Its memory is kept from one view to the next: a
// screen's worth of fresh memory takes the system longer to hand out than the
// whole view takes to draw.
plat::Image savedScreen;

} // namespace

void prepareDetailsView() {
    // Only the first call allocates; later views reuse the image's memory.
    if (!savedScreen.pixels.empty()) return;
    // Reading the hidden page writes it out; the image is the one the view saves the screen in.
    const int page = plat::workPage();
    plat::setWorkPage(1);
    plat::getImage(0, 0, 799, 559, savedScreen);
    // The caller's work page is restored.
    plat::setWorkPage(page);
}

int32_t showDetails(CatalogEntry& entry) {
    DetailsView view;
    view.online = manager.listMode == onlineListMode;
    plat::Image& saved = savedScreen;
    // The whole 800 by 560 screen goes into the kept image and is put back when the view is left.
    plat::getImage(0, 0, 799, 559, saved);
    plat::setWindowTitle("Quendalor - " + entry.titleName);
    view.root = readRoot(entry, view.online);
    if (view.online)
        entry.statistics->currentRuleSet = 1;
    else
        view.ruleLabel = ruleLabelOf(entry);
    readTableSize(getXmlAttribute(view.root, "fenster"), view.layout);
    buildView(entry, view);

    const ManagerButtons& b = manager.buttons;
    bool leave = false;
    while (!leave) {
        // Each round starts with the buttons up, so the press that changed something is not seen
        // again.
        waitForRelease();
        for (;;) {
            plat::sleepMs(1);
            const std::string key = plat::inkey();
            // Closing the window leaves at once with actionEnd, before the screen and title are
            // restored.
            if (key == plat::windowCloseKey) return actionEnd;
            if (!key.empty()) {
                // Any other key leaves the view like the back button.
                leave = true;
                break;
            }
            const plat::MouseState mouse = plat::getMouse();
            // Only a buttons value of exactly 1 is handled.
            if (mouse.buttons != 1) continue;
            if (!view.online && entry.ruleSetCount > 1 && hits(b.ruleSetButton, mouse)) {
                const int32_t next = entry.statistics->currentRuleSet + 1;
                // The switch cycles: with three rule sets it goes 1, 2, 3, 1.
                entry.statistics->currentRuleSet = next > entry.ruleSetCount ? 1 : next;
                view.ruleLabel = ruleLabelOf(entry);
                buildView(entry, view);
                break;
            }
            if (startShown(entry) && hits(b.startButton, mouse)) {
                if (pressButton(b.startButton)) {
                    playPatience(entryToPlay(entry, view.online));
                    // Offline the chart is redrawn after the game so it shows the new result.
                    if (!view.online) drawHistoryChart(entry);
                }
                break;
            }
            if (hits(b.backButton, mouse)) {
                // The view is left only if the back button is released over it.
                leave = pressButton(b.backButton);
                break;
            }
            // A press anywhere else is waited out and ignored.
            waitForRelease();
        }
    }
    plat::putImage(0, 0, saved, plat::PutMode::Opaque);
    plat::setWindowTitle("Quendalor - Patiencen-Manager");
    // 0 tells the caller the view was left normally, unlike actionEnd.
    return 0;
}
