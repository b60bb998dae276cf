// Replace-all and the conversion of the seven German letters between UTF-8,
// code page 437 (the screen font) and Latin-1 (window titles).
#pragma once
#include <cstdint>
#include <string>

// Every occurrence of search replaced; each search starts again at the beginning,
// so a replacement that completes a new occurrence with the text before it is
// replaced as well. When replacement itself contains search, the text is replaced
// left to right without looking into what was inserted. An empty search changes nothing.
std::string replaceAll(const std::string& text, const std::string& search, const std::string& replacement);
// The same result as replaceAll, for replacements of any length.
std::string replaceAllFromSource(const std::string& text, const std::string& search,
                                 const std::string& replacement);

// mode 0: UTF-8 to code page 437; any other mode: UTF-8 and code page 437 to Latin-1.
void convertUmlauts(std::string& text, int32_t mode);
