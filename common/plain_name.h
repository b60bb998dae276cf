// The one rule for a name that becomes part of a path or a program argument:
// a patience, player, card set or card back name, in both programs.
#pragma once
#include <string>

// Not empty; no leading "-" (it would read as an option) or "." (a hidden file,
// "." or ".."); no "..", no "/", "\" or ":" (a folder part or a drive), no
// control byte.
bool isPlainName(const std::string& name);
