// The details view of one patience: a miniature of its table read from its
// description, the instructions, the player's statistics with the chart and the
// rule set switch, or for the online list whether it is installed.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "manager_state.h"

constexpr int32_t maxPreviewCards = 208;
constexpr int32_t maxPreviewPiles = 220;

// One pile of the miniature.
struct PreviewPile {
    uint8_t letter = 0;
    uint8_t faceDown = 0;   // sicht "verdeckt"
    uint8_t dealtCount = 0; // cards dealt by lege, at most 208
    uint8_t direction = 0;  // richtung bits
    int32_t gridX = 0;
    int32_t gridY = 0;
    int32_t tightFrom = 0; // eng; 0 never
    std::array<int32_t, maxPreviewCards> dealtFaceDown{};
    int32_t capacity = 0;
    int32_t flags = 0; // 0x200 crosswise
    int32_t visible = 0;
    std::string id;
    std::string kindName;
};
constexpr int32_t crosswiseFlag = 0x200;

struct PreviewLayout {
    int32_t gridWidth = 32;
    int32_t gridHeight = 20;
    int32_t previewPileCount = 0;
    std::vector<PreviewPile> previewPiles; // 1-based: slot 0 unused
};

// Reads the piles, templates and punktemax of text (the content of spiel or of
// the chosen regel) into layout and templates (1-based, slot 0 unused).
void readPreviewLayout(CatalogEntry& entry, PreviewLayout& layout, const std::string& text,
                       std::vector<PreviewPile>& templates);

// The table size from the fenster attribute, held to 16..100 x 10..70 (out of
// range below gives the default 32 x 20, above the upper limit).
void readTableSize(const std::string& fenster, PreviewLayout& layout);

void drawMiniature(const PreviewLayout& layout);

// The instructions cut into lines of at most 94 characters at "\n" pairs and blanks.
std::vector<std::string> breakInstructions(const std::string& text);

// "Im Durchschnitt ..." average: "0" unless totalPoints is above 0.
std::string averageText(int32_t totalPoints, int64_t games);

// Shows the view until the user goes back: 0, or -27 for the window's close button.
int32_t showDetails(CatalogEntry& entry);

// Writes, once, the memory the view draws into and saves the screen in, so that
// the first view does not wait for the system to hand it out. Called while the
// list page is up and waits for the player; the screen does not change.
void prepareDetailsView();
