#include "text_convert.h"

#include <array>

namespace {

// Left to right, never looking into an inserted replacement.
std::string replaceOnce(const std::string& text, const std::string& search, const std::string& replacement) {
    std::string result;
    result.reserve(text.size());
    size_t from = 0;
    for (size_t p = text.find(search); p != std::string::npos; p = text.find(search, from)) {
        result.append(text, from, p - from).append(replacement);
        from = p + search.size();
    }
    return result.append(text, from, std::string::npos);
}

struct Letter {
    const char* utf8;
    const char* cp437;
    const char* latin1;
};

// In the order in which they are replaced.
constexpr std::array<Letter, 7> letters{{
    {"\xC3\xA4", "\x84", "\xE4"}, // ä
    {"\xC3\xB6", "\x94", "\xF6"}, // ö
    {"\xC3\xBC", "\x81", "\xFC"}, // ü
    {"\xC3\x84", "\x8E", "\xC4"}, // Ä
    {"\xC3\x96", "\x99", "\xD6"}, // Ö
    {"\xC3\x9C", "\x9A", "\xDC"}, // Ü
    {"\xC3\x9F", "\xE1", "\xDF"}, // ß
}};

} // namespace

std::string replaceAll(const std::string& text, const std::string& search, const std::string& replacement) {
    if (search.empty()) return text;
    if (replacement.find(search) != std::string::npos) return replaceOnce(text, search, replacement);
    // A replacement that shares no character with the search can never be part of
    // a new occurrence, so one pass from left to right finds the same ones.
    if (!replacement.empty() && replacement.find_first_of(search) == std::string::npos)
        return replaceOnce(text, search, replacement);
    // Restarting at the very beginning after each replacement finds nothing before
    // the last occurrence that a replacement did not complete, so the search may
    // resume just far enough back to catch an occurrence ending inside it.
    std::string r = text;
    size_t from = 0;
    for (size_t p = r.find(search); p != std::string::npos; p = r.find(search, from)) {
        r.replace(p, search.size(), replacement);
        from = p + 1 > search.size() ? p + 1 - search.size() : 0;
    }
    return r;
}

std::string replaceAllFromSource(const std::string& text, const std::string& search,
                                 const std::string& replacement) {
    return replaceAll(text, search, replacement);
}

namespace {

// A letter the text does not hold costs a search, not a copy of the text.
void replaceLetter(std::string& text, const char* search, const char* replacement) {
    if (text.find(search) != std::string::npos) text = replaceAll(text, search, replacement);
}

} // namespace

void convertUmlauts(std::string& text, int32_t mode) {
    if (mode == 0) {
        for (const Letter& l : letters) replaceLetter(text, l.utf8, l.cp437);
        return;
    }
    for (const Letter& l : letters) replaceLetter(text, l.utf8, l.latin1);
    for (const Letter& l : letters) replaceLetter(text, l.cp437, l.latin1);
}
