/*
 * Draws the manager's list page and turns one press, wheel turn or key into an action code.
 * drawListPage gives the shared manager.entryButtons and entryInfoButtons a place for the rows on
 * the current page and empties the rest. runListPage waits for input, and findPressed matches a
 * held press against those places. A code is returned only when the pointer is still on the same
 * button after release. Paging moves firstRow and redraws at once.
 */
#include "list_page.h"

#include <string>

#include "clock.h"
#include "details.h"
#include "input.h"
#include "online_update.h"
#include "pointer.h"
#include "screen.h"

namespace {

// Two-character key strings compared with what inkey returns. Wheel turns are mapped onto the same
// strings, so the keys and the wheel page alike.
const std::string upArrow = std::string("\xff") + "H";
const std::string downArrow = std::string("\xff") + "P";

bool isDisabled(const CatalogEntry& entry) {
    return entry.requiredBuild > buildOf(manager.engineRevision);
}

// What a press lies on: its code and the button drawn pressed.
struct Pressed {
    int32_t code = actionNothing;
    const ScreenButton* button = nullptr;
};

// The fixed buttons are tested first, and a later hit among them overwrites an earlier one. In the
// list, the first index whose entry or "?" is hit ends the search. A hit on a disabled entry
// leaves any earlier result standing.
Pressed findPressed(const std::vector<CatalogEntry>& list, const plat::MouseState& mouse) {
    ManagerButtons& b = manager.buttons;
    Pressed pressed;
    const std::pair<const ScreenButton*, int32_t> fixed[] = {{&b.userButton, actionUser},
                                                             {&b.playListButton, actionPlayList},
                                                             {&b.onlineListButton, actionOnlineList},
                                                             {&b.activationListButton, actionActivationList},
                                                             {&b.settingsButton, actionSettings},
                                                             {&b.creditsButton, actionCredits},
                                                             {&b.endButton, actionEnd}};
    for (const auto& [button, code] : fixed)
        if (hits(*button, mouse)) pressed = {code, button};
    for (size_t i = 0; i < list.size(); ++i) {
        if (hits(manager.entryButtons[i], mouse)) {
            // A patience that needs a newer engine takes no click.
            if (!isDisabled(list[i])) pressed = {int32_t(i), &manager.entryButtons[i]};
            break;
        }
        if (hits(manager.entryInfoButtons[i], mouse)) {
            pressed = {int32_t(i) + infoCodeBase, &manager.entryInfoButtons[i]};
            break;
        }
    }
    // The button is shown pressed while the mouse is held. runListPage decides on release whether
    // it counts.
    if (pressed.button != nullptr) {
        // The pressed button is one picture: the window shows it whole at once.
        plat::lockScreen();
        drawScreenButton(*pressed.button, stylePressed);
        plat::unlockScreen();
    }
    return pressed;
}

} // namespace

void drawVersionLines() {
    drawVersionStatus();
}

void drawListPage(const std::vector<CatalogEntry>& list, int32_t firstRow) {
    ManagerButtons& b = manager.buttons;
    const int32_t n = int32_t(list.size());
    // The vectors only grow, so they always hold at least one button pair per entry.
    if (manager.entryButtons.size() < list.size()) {
        manager.entryButtons.resize(list.size());
        manager.entryInfoButtons.resize(list.size());
    }
    plat::lockScreen();
    plat::clearScreen(libraryPalette.backgroundColour);
    for (const ScreenButton* button : {&b.userButton, &b.settingsButton, &b.creditsButton, &b.endButton})
        drawScreenButton(*button, styleNormal);
    drawScreenButton(b.playListButton, manager.listMode == playListMode ? stylePressed : styleNormal);
    drawScreenButton(b.onlineListButton, manager.listMode == onlineListMode ? stylePressed : styleNormal);
    drawScreenButton(b.activationListButton,
                     manager.listMode == activationListMode ? stylePressed : styleNormal);
    if (n == 0)
        plat::drawText(190, 200, "Es stehen zur Zeit keine Patiencen auf dieser Liste.", plat::drawColour());

    // Entries fill the columns top to bottom, and a column ends once row exceeds (n - column - 1)
    // / 3. For n = 7 the limits are 2, 1 and 1, so the columns hold 3, 2 and 2 entries.
    int32_t row = 0, column = 0;
    for (int32_t i = 0; i < n; ++i) {
        ScreenButton& entryButton = manager.entryButtons[size_t(i)];
        ScreenButton& infoButton = manager.entryInfoButtons[size_t(i)];
        const CatalogEntry& entry = list[size_t(i)];
        // Only rows firstRow to firstRow + 14 get a place, at y = 70 + 30 per row and x = 10 + 265
        // per column.
        if (firstRow <= row && row < firstRow + pageRows) {
            const int32_t x = column * 265 + 10, y = (row - firstRow) * 30 + 70;
            entryButton = setScreenButton(x, y, 220, 25, 1, entry.displayName.substr(0, 25));
            infoButton = setScreenButton(column * 265 + 235, y, 23, 23, 1, "?");
            int32_t style = entry.inactive == -1 ? styleMarked : styleNormal;
            drawScreenButton(entryButton, isDisabled(entry) ? styleDisabled : style);
            drawScreenButton(infoButton, style);
        } else {
            // Off the page: no place, so no click finds them.
            entryButton = resetScreenButton();
            infoButton = resetScreenButton();
        }
        ++row;
        if (row > (n - column - 1) / 3) {
            row = 0;
            ++column;
        }
    }
    // The paging buttons appear only above 45 entries. Down is disabled once the first column's
    // last row is on the page. For n = 50 the first column has 17 rows, so firstRow = 2 (52 > 50)
    // disables it.
    if (n > 3 * pageRows) {
        drawScreenButton(b.pageDownButton, 3 * firstRow + 3 * pageRows + 1 > n ? styleDisabled : styleNormal);
        drawScreenButton(b.pageUpButton, firstRow == 0 ? styleDisabled : styleNormal);
    }
    drawVersionLines();
    plat::unlockScreen();
}

int32_t runListPage(const std::vector<CatalogEntry>& list, int32_t& firstRow) {
    const ManagerButtons& b = manager.buttons;
    const int32_t n = int32_t(list.size());
    drawListPage(list, firstRow);
    // This runs while the page waits for the player, so the details view's memory is ready before
    // one is opened.
    prepareDetailsView();
    plat::MouseState mouse = plat::getMouse();
    int32_t wheel = mouse.wheel;
    // A reading outside the window has x = -1, so the first wheel value is only trusted if the
    // pointer starts inside.
    bool wheelKnown = mouse.x >= 0;

    std::string key;
    for (;;) {
        // The page does nothing until some input comes: left alone, it waits for it.
        plat::idlePause(1);
        mouse = plat::getMouse();
        key = plat::inkey();
        // The wheel counts only between two readings inside the window: coming in
        // from outside (where it reads -1) is no turn of the wheel.
        const bool inside = mouse.x >= 0;
        if (inside && wheelKnown) {
            if (mouse.wheel < wheel) key = downArrow;
            if (mouse.wheel > wheel) key = upArrow;
        }
        wheel = mouse.wheel;
        wheelKnown = inside;
        // Only a left button alone ends the wait; Esc, the close button and the two arrow strings
        // end it as well.
        if (mouse.buttons == 1) break;
        if (key == std::string(1, plat::keyEsc) || key == plat::windowCloseKey || key == downArrow ||
            key == upArrow)
            break;
    }
    // Esc and the window's close button both give actionEnd, which the main loop treats as the end
    // of the program.
    if (key == std::string(1, plat::keyEsc) || key == plat::windowCloseKey) return actionEnd;

    const bool arrow = key == downArrow || key == upArrow;
    Pressed pressed;
    // An arrow key or wheel turn never presses a button, so pressed stays empty.
    if (!arrow) pressed = findPressed(list, mouse);
    // From here on the checks use the mouse position at release, not at the press.
    mouse = waitForRelease();

    if (key == downArrow || hits(b.pageDownButton, mouse)) {
        // The same limit as the disabled state above: this pages only while later rows of the
        // first column are left.
        if (3 * firstRow + 3 * pageRows < n) {
            ++firstRow;
            drawListPage(list, firstRow);
            // The page was redrawn during the press, so this waits again for a release before
            // returning.
            waitForRelease();
        }
        return actionPageDown;
    }
    if (key == upArrow || hits(b.pageUpButton, mouse)) {
        if (firstRow > 0) {
            --firstRow;
            drawListPage(list, firstRow);
            waitForRelease();
        }
        return actionPageUp;
    }
    // A press dragged off its button before release counts as nothing.
    if (pressed.button == nullptr || !hits(*pressed.button, mouse)) return actionNothing;
    // Only the mode changes here; carryOutAction resets firstRow and loads the list.
    if (pressed.code == actionPlayList) manager.listMode = playListMode;
    if (pressed.code == actionOnlineList) manager.listMode = onlineListMode;
    if (pressed.code == actionActivationList) manager.listMode = activationListMode;
    return pressed.code;
}
