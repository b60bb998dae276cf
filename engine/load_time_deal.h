// The load-time lege and sortiere elements of piles and templates.
#pragma once
#include "model.h"

void applyLoadTimeDeal(const XmlElement& element, Pile& pile);
// The pile shuffle of the description's "mischen" and of a redeal: each pair
// of slots is swapped with the chance 1 / (distance + 1).
void shufflePile(Pile& pile);
