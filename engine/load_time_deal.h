// The load-time lege and sortiere elements of piles and templates.
#pragma once
#include "model.h"

void applyLoadTimeDeal(const XmlElement& element, Pile& pile);
