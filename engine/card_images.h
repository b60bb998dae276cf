// The 56 card images by slot: 0 the empty place, 1..52 the faces, 53 and 54 the
// two backs, 55 the joker. A start names their files and reads each one when it
// is first drawn, so that the first frame waits only for the cards it shows; the
// rest follow once that frame is up.
#pragma once
#include <cstdint>
#include <string>

#include "image.h"

// Names the file of each slot; nothing is read yet. Images read before are dropped.
void nameCardImageFiles(const std::string& setFolder, const std::string& back1, const std::string& back2);

// The upright and the turned image of a slot, read (and turned) on first use.
const plat::Image& cardImage(int32_t index);
const plat::Image& crosswiseImage(int32_t index);

// Reads every image not read yet, turns them all when a pile lies crosswise and
// frees the upright ones when no pile stands upright.
void readRemainingCardImages();

// Frees every image; none is read again.
void dropCardImages();
