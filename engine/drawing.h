// The table on the screen: redraw, card images, animation, drag marker.
#pragma once
#include <cstdint>

#include "image.h"
#include "model.h"

void redrawTable(int32_t force);
void drawCardImage(int32_t x, int32_t y, int32_t index, int32_t crosswise);
void animateMove(const CardPosition& source, int32_t targetPile, int32_t targetSlot, int32_t mode,
                 int32_t runLength);
void drawDragMarker(const CardPosition& position);
// Copies source into target at (x, y) with all its pixels, clipped to the target.
void copyImageInto(plat::Image& target, const plat::Image& source, int32_t x, int32_t y);
