/*
 * Holds the credits text and shows it as a full page until a key ends the wait. The lines are kept
 * in UTF-8 and each is converted by convertUmlauts only for drawing, so creditLines hands them out
 * unconverted.
 */
#include "credits.h"

#include <array>
#include <string>

#include "clock.h"
#include "input.h"
#include "screen.h"
#include "screen_button.h"
#include "text_convert.h"

const std::array<std::string, creditLineCount>& creditLines() {
    // UTF-8 here, code page 437 on the screen.
    static const std::array<std::string, creditLineCount> lines = {
        "quendalor und tolvern schrieb das Quendalor-Team. Lizenzbedingungen: COPYING im Programmordner",
        "Informationen und Neuigkeiten zu beiden Programmen stehen in der README.md ihrer Quellen.",
        "Lob und Kritik bitte als Meldung an das Quendalor-Team über das Projektverzeichnis.",
        "Soundeffekte: vom Quendalor-Team synthetisiert, nicht aufgenommen; GPL-2.0+ wie die Programme.",
        "legen.ogg: \"Karte legen\", ein kurzes Schnappen, synthetisiert vom Quendalor-Team",
        "misch.ogg: \"Karten mischen\", eine Sekunde Blättern, synthetisiert vom Quendalor-Team",
        "Kartenbilder: KDE-Kartendecks Nicu White, Nicu Ornamental und Paris (GPL-2.0+)",
        "Schriften: Kartenindex DejaVu Sans Condensed Bold (fonts-dejavu-extra), Konsole: console-data",
    };
    return lines;
}

void showCredits() {
    // One row per line: three lines at 80 to 120, then a gap before the other five; the array
    // needs creditLineCount entries.
    static const int tops[] = {80, 100, 120, 200, 220, 240, 260, 280};
    const uint32_t colour = libraryPalette.foregroundColour;
    plat::lockScreen();
    plat::clearScreen(libraryPalette.backgroundColour);
    plat::drawText(300, 30, "D A N K S A G U N G E N", colour);
    for (int i = 0; i < creditLineCount; ++i) {
        // A copy is converted so the shared static lines stay in UTF-8.
        std::string line = creditLines()[size_t(i)];
        convertUmlauts(line, 0);
        plat::drawText(40, tops[i], line, colour);
    }
    plat::unlockScreen();
    plat::sleepMs(-1);
    plat::inkey();
}
