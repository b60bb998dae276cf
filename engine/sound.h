// The two card sounds.
#pragma once
#include "audio.h"

void startSound();
void playSample(HSAMPLE sample);
