// Pile attributes read and written by keyword.
#pragma once
#include <cstdint>
#include <string>

#include "model.h"

std::string getPileAttribute(int32_t pile, const std::string& keyword, const std::string& argument);
void setPileAttribute(Pile* pile, const std::string& keyword, const std::string& value,
                      const std::string& argument);
