#include "credits.h"

#include <string>

#include "clock.h"
#include "input.h"
#include "screen.h"
#include "screen_button.h"
#include "text_convert.h"

void showCredits() {
    // UTF-8 here, code page 437 on the screen.
    static const char* const lines[] = {
        "quendalor und tolvern wurden vom Quendalor-Team geschrieben (freie Software, GPL-2.0+).",
        "Informationen und Neuigkeiten zu beiden Programmen stehen in der README.md ihrer Quellen.",
        "Lob und Kritik bitte als Meldung an das Quendalor-Team über das Projektverzeichnis.",
        "Die Soundeffekte sind synthetisiert, nicht aufgenommen; sie stehen unter der GPL-2.0+.",
        "legen.ogg: \"Karte legen\", ein kurzes Schnappen, synthetisiert vom Quendalor-Team",
        "misch.ogg: \"Karten mischen\", eine Sekunde Blättern, synthetisiert vom Quendalor-Team",
        "Kartenbilder: KDE-Kartendecks Nicu White, Nicu Ornamental und Paris, Lizenz GPL-2.0+",
        "Schrift: Konsolenschriften aus console-data (Linux Console Tools), Lizenz GPL-2.0",
    };
    static const int tops[] = {80, 100, 120, 200, 220, 240, 260, 280};
    const uint32_t colour = libraryPalette.foregroundColour;
    plat::lockScreen();
    plat::clearScreen(libraryPalette.backgroundColour);
    plat::drawText(300, 30, "D A N K S A G U N G E N", colour);
    for (int i = 0; i < 8; ++i) {
        std::string line = lines[i];
        convertUmlauts(line, 0);
        plat::drawText(40, tops[i], line, colour);
    }
    plat::unlockScreen();
    plat::sleepMs(-1);
    plat::inkey();
}
