#include "text_convert.h"

#include <gtest/gtest.h>

namespace {

struct ReplaceCase {
    const char* text;
    const char* search;
    const char* replacement;
    const char* result;
};

const ReplaceCase replaceCases[] = {
    {"aaa", "aa", "a", "a"}, // each search starts again at the beginning
    {"a-b-c", "-", "+", "a+b+c"},
    {"abc", "", "x", "abc"},
    {"", "a", "b", ""},
    {"abc", "x", "y", "abc"},
    {"Zeile\\nZeile", "\\n", "|", "Zeile|Zeile"},
    // Runs and overlaps of the search, with a replacement foreign to it.
    {"a--b---c----", "--", "+", "a+b+-c++"},
    // A replacement completes a new occurrence with the text before it.
    {"aab", "ab", "b", "b"},
    {"xaab", "ab", "ba", "xbaa"},
    // A replacement that contains the search is replaced left to right only.
    {"aXa", "a", "aa", "aaXaa"},
    {"ab", "ab", "xabx", "xabx"},
    {"aaa", "a", "a", "aaa"},
};

TEST(ReplaceAll, TableOfCases) {
    for (const ReplaceCase& c : replaceCases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.search + " / " + c.replacement);
        EXPECT_EQ(replaceAll(c.text, c.search, c.replacement), c.result);
        EXPECT_EQ(replaceAllFromSource(c.text, c.search, c.replacement), c.result);
    }
}

struct UmlautCase {
    std::string text;
    int32_t mode;
    std::string result;
};

const UmlautCase umlautCases[] = {
    {"Gr\xC3\xB6\xC3\x9F"
     "e",
     0, "\x47\x72\x94\xE1\x65"},
    {"Gr\xC3\xB6\xC3\x9F"
     "e",
     1, "\x47\x72\xF6\xDF\x65"},
    {"\x94\xE1", 1, "\xF6\xDF"},
    {"\x94\xE1", -1, "\xF6\xDF"},
    {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F", 0, "\x84\x94\x81\x8E\x99\x9A\xE1"},
    {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F", -1, "\xE4\xF6\xFC\xC4\xD6\xDC\xDF"},
    {"\x84\x94\x81\x8E\x99\x9A\xE1", -1, "\xE4\xF6\xFC\xC4\xD6\xDC\xDF"},
    // A stray C3 directly before an ä becomes an Ä, because Ä is replaced later.
    {"\xC3\xC3\xA4", 0, "\x8E"},
    {"\xC3\xC3\xC3\xA4", 0, "\xC3\x8E"},
    // Towards Latin-1 the stray C3 stays, and a code page 437 letter after it is turned alone.
    {"\xC3\xC3\xA4", 1, "\xC3\xE4"},
    {"\xC3\x94", 1, "\xC3\xF6"},
    // Other UTF-8 letters stay as they are.
    {"\xC3\xA9t\xC3\xA9", 0, "\xC3\xA9t\xC3\xA9"},
    {"Zur\xC3\xBC"
     "ck",
     0,
     "Zur\x81"
     "ck"},
};

TEST(ConvertUmlauts, TableOfCases) {
    for (const UmlautCase& c : umlautCases) {
        std::string text = c.text;
        convertUmlauts(text, c.mode);
        EXPECT_EQ(text, c.result) << "mode " << c.mode << " of " << ::testing::PrintToString(c.text);
    }
}

} // namespace
