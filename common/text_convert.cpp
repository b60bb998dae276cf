#include "text_convert.h"

#include <algorithm>
#include <array>
#include <string_view>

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

// The letter whose UTF-8 form is C3 followed by second, or nullptr.
const Letter* utf8Letter(char second) {
    for (const Letter& l : letters)
        if (l.utf8[1] == second) return &l;
    return nullptr;
}

const Letter* cp437Letter(char c) {
    for (const Letter& l : letters)
        if (l.cp437[0] == c) return &l;
    return nullptr;
}

// Where the next byte that a conversion may change lies: in code page 437 only
// the C3 of an UTF-8 letter, in Latin-1 any byte from 0x80 on.
size_t nextChange(std::string_view text, size_t from, int32_t mode) {
    if (mode == 0) return std::min(text.find('\xC3', from), text.size());
    while (from < text.size() && static_cast<unsigned char>(text[from]) < 0x80) ++from;
    return from;
}

} // namespace

// One pass gives what the letters replaced one after the other in their order
// give. A replacement takes part in a later letter only as the second byte of
// its UTF-8 form, with a lone C3 before it (code page 437 "ä" and "Ä"): that
// later letter is formed at once.
void convertUmlauts(std::string& text, int32_t mode) {
    auto converted = [mode](const Letter& l) { return mode == 0 ? l.cp437[0] : l.latin1[0]; };
    size_t i = nextChange(text, 0, mode);
    if (i == text.size()) return;
    std::string out(text, 0, i);
    out.reserve(text.size());
    while (i < text.size()) {
        const char c = text[i];
        const Letter* l = c == '\xC3' && i + 1 < text.size() ? utf8Letter(text[i + 1]) : nullptr;
        if (l == nullptr) {
            // Only Latin-1 turns the code page 437 letters, after every UTF-8 one.
            const Letter* single = mode != 0 ? cp437Letter(c) : nullptr;
            out += single != nullptr ? single->latin1[0] : c;
            ++i;
        } else {
            const char r = converted(*l);
            const Letter* formed = !out.empty() && out.back() == '\xC3' ? utf8Letter(r) : nullptr;
            if (formed != nullptr && formed > l)
                out.back() = converted(*formed);
            else
                out += r;
            i += 2;
        }
        const size_t next = nextChange(text, i, mode);
        out.append(text, i, next - i);
        i = next;
    }
    text = std::move(out);
}
