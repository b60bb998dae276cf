// The benchmarks' two-deck table: a Spider-like layout of 104 cards with card
// images of solid colours, on the memory screen at a given unit.
#pragma once
#include "drawing.h"
#include "engine_state.h"
#include "screen.h"
#include "screen_button.h"

// Ten fanned tableau piles and a stock.
inline void setUpTwoDeckTable(int32_t unit) {
    resetEngineState();
    libraryPalette = enginePalette;
    engine.unit = unit;
    engine.tableColumns = 60;
    engine.tableRows = 40;
    engine.animationOn = -1;
    int32_t u = unit;
    // Closing first lets each call reopen the screen at its own unit; at unit 16 the screen is
    // 1024 x 768 with 96 rows.
    plat::closeScreen();
    plat::openScreen((engine.tableColumns + 4) * u, (engine.tableRows + 8) * u,
                     (engine.tableRows + 8) * u / 8);
    for (int32_t i = 0; i < 56; ++i) {
        // Grey shades from 0x101010 to 0xF0F0F0; the 56 images repeat these 15 shades.
        engine.cardImages[i] = plat::createImage(4 * u, 6 * u, 0x101010u * static_cast<uint32_t>(i % 15 + 1));
        // Round corners as the real card images have them.
        for (int32_t c = 0; c < 2; ++c) {
            plat::setImagePixel(engine.cardImages[i], c, 0, plat::transparentColour);
            plat::setImagePixel(engine.cardImages[i], 4 * u - 1 - c, 0, plat::transparentColour);
        }
    }
    // Twelve slots with slot 0 unused: ten tableau piles at 1 to 10 and the stock at 11.
    engine.piles.assign(12, Pile{});
    engine.pileCount = 11;
    int32_t dealt = 0;
    // Piles stand 6 columns apart at 1, 7, ..., 55. Piles 1 to 4 get six cards and piles 5 to 10
    // get five, 54 in all. Each card is face down except the top one.
    for (int32_t p = 1; p <= 10; ++p) {
        Pile& pile = engine.piles[p];
        pile.gridX = 1 + (p - 1) * 6;
        pile.gridY = 1;
        pile.direction = 2;
        pile.visible = 209;
        pile.outlineSlots = 0;
        pile.tightFrom = 12;
        pile.capacity = 209;
        int32_t n = p <= 4 ? 6 : 5;
        for (int32_t j = 0; j < n; ++j, ++dealt) {
            // Suits cycle from 1 to 4 and values from 2 to 14 with the deal count.
            Card card{static_cast<uint8_t>(dealt % 4 + 1), static_cast<int8_t>(dealt % 13 + 2), 0, 0};
            if (j < n - 1) card.state = faceDown;
            pile.cards[j] = card;
        }
        pile.count = static_cast<uint8_t>(n);
    }
    Pile& stock = engine.piles[11];
    stock.gridX = 1;
    stock.gridY = 34;
    stock.direction = 8;
    stock.visible = 1;
    stock.outlineSlots = 0;
    stock.capacity = 209;
    stock.redeals = 2;
    // The remaining 50 cards go face down to the stock.
    for (; dealt < 104; ++dealt) {
        Card card{static_cast<uint8_t>(dealt % 4 + 1), static_cast<int8_t>(dealt % 13 + 2), faceDown, 0};
        stock.cards[stock.count++] = card;
    }
    engine.stockPile = 11;
}
