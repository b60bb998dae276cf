/*
 * Builds the catalog of installed patiences from the description files and keeps the lists derived
 * from it in step. scanCatalog reads each description through readCatalogEntry, loads the user's
 * statistics for it, appends it to manager.installedEntries and sorts that list by the key from
 * makeSortKey. readInactiveList and readAverageCache then find entries by file name through
 * EntriesByName, which holds pointers into installedEntries and so must be built after the list
 * has stopped growing. buildPlayList copies the entries left active into playEntries, so it comes
 * after readInactiveList.
 */
#include "catalog.h"

#include <cmath>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "data_folder.h"
#include "files.h"
#include "plain_name.h"
#include "statistics.h"
#include "text_convert.h"
#include "text_number.h"

namespace {

// Only the 26 ASCII capitals are lowered; every other byte, including each byte of a multi-byte
// sequence, passes unchanged.
std::string lowerAsciiLetters(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// The one quicksort both lists use: middle element as pivot, keys compared as
// unsigned bytes (std::string compares that way).
template <class T, class KeyOf>
void quickSort(std::vector<T>& list, int32_t first, int32_t last, KeyOf keyOf) {
    if (list.empty()) return;
    // The wholeListLast marker becomes the real last index before any range check, so 0 and
    // wholeListLast sort the whole list.
    if (last == wholeListLast) last = int32_t(list.size()) - 1;
    // An empty or one-element range, or one reaching outside the list, is left as it is.
    if (first < 0 || last >= int32_t(list.size()) || first >= last) return;
    // Hoare partition: i climbs past keys below the pivot, j falls past keys above it, and each
    // out-of-place pair is swapped, so equal keys may change order. Keys c, a, b: the pivot is a,
    // positions 0 and 1 swap to give a, c, b, i ends at 1 and j at 0, and only the range 1 to 2
    // recurses, where c and b swap.
    int32_t i = first, j = last;
    // The pivot key is copied, since the swaps below move the element it came from.
    const std::string pivot = keyOf(list[size_t((first + last) / 2)]);
    do {
        while (keyOf(list[size_t(i)]) < pivot) ++i;
        while (keyOf(list[size_t(j)]) > pivot) --j;
        if (i <= j) {
            std::swap(list[size_t(i)], list[size_t(j)]);
            ++i;
            --j;
        }
    } while (i <= j);
    // After the loop j is below i, so the two recursive ranges never overlap.
    if (first < j) quickSort(list, first, j, keyOf);
    if (i < last) quickSort(list, i, last, keyOf);
}

// The root's children that readCatalogEntry reads; the others are passed over.
bool readByCatalog(std::string_view name) {
    return name == "programm" || name == "version" || name == "levelmax" || name == "anleitung" ||
           name == "regelwerk";
}

int32_t contentNumber(const XmlElement& element) {
    return roundToInt(realNumber(element.content));
}

bool isRuleSet(std::string_view name) {
    return name == "regel";
}

// count is the caller's running total, so several regelwerk elements share one numbering; slot 0
// stays unused and the first rule set lands in slot 1.
void readRuleSets(const std::string& content, CatalogEntry& entry, int32_t& count) {
    XmlWalk children = borrowXmlWalk(content);
    while (!xmlWalkRest(children).empty()) {
        XmlElement child = nextXmlElement(children, isRuleSet);
        if (child.tagName.empty()) break;
        if (child.tagName != "regel") continue;
        // The record holds nine rule sets; any further ones are not offered.
        if (count >= maxRuleSets) break;
        ++count;
        entry.ruleTexts[size_t(count)] = child.content;
        entry.ruleIds[size_t(count)] = getXmlAttribute(child, "id");
    }
}

// The first installed entry of each file name, for files that name thousands of
// patiences: one look each instead of a pass over the whole list.
struct EntriesByName {
    // The keys are views into the entries' own fileName strings and stay valid only while
    // installedEntries is neither resized nor reordered; emplace keeps the first entry of a name
    // that occurs twice.
    std::unordered_map<std::string_view, CatalogEntry*> first;
    EntriesByName() {
        first.reserve(manager.installedEntries.size());
        for (CatalogEntry& entry : manager.installedEntries) first.emplace(entry.fileName, &entry);
    }
    CatalogEntry* named(const std::string& fileName) const {
        const auto found = first.find(fileName);
        return found == first.end() ? nullptr : found->second;
    }
};

} // namespace

CatalogEntry readCatalogEntry(XmlElement& root) {
    CatalogEntry entry;
    const std::string name = getXmlAttribute(root, "name");
    // The sort key is built from the raw attribute, before any conversion of displayName or
    // titleName.
    entry.sortKey = makeSortKey(name);
    entry.displayName = name;
    convertUmlauts(entry.displayName, 0);
    entry.titleName = name;
    convertUmlauts(entry.titleName, 1);

    // Counts rule sets across every regelwerk child; a description with none still offers one rule
    // set.
    int32_t ruleSets = 0;
    XmlWalk children = borrowXmlWalk(root.content);
    while (!xmlWalkRest(children).empty()) {
        XmlElement child = nextXmlElement(children, readByCatalog);
        if (child.tagName.empty()) break;
        if (child.tagName == "programm") {
            entry.requiredBuild = contentNumber(child);
        } else if (child.tagName == "version") {
            entry.descriptionVersion = contentNumber(child);
        } else if (child.tagName == "levelmax") {
            entry.levelMax = contentNumber(child);
        } else if (child.tagName == "anleitung") {
            entry.instructions = child.content;
            convertUmlauts(entry.instructions, 0);
        } else if (child.tagName == "regelwerk") {
            readRuleSets(child.content, entry, ruleSets);
        }
    }
    entry.ruleSetCount = ruleSets > 0 ? ruleSets : 1;
    return entry;
}

std::string makeSortKey(const std::string& name) {
    std::string key = lowerAsciiLetters(name);
    // Only one article is removed, and only at the very start after lowering: "Der Turm" gives
    // "turm", while "Turm der Tiere" keeps its inner article.
    for (const char* article : {"der ", "die ", "das "}) {
        if (key.rfind(article, 0) == 0) {
            key.erase(0, 4);
            break;
        }
    }
    // lowerAsciiLetters leaves multi-byte sequences alone, so each listed sequence is replaced
    // here by its two-letter spelling, letting such names sort among plain ASCII ones.
    static const std::pair<const char*, const char*> spelledOut[] = {
        {"\xC3\xA4", "ae"}, {"\xC3\xB6", "oe"}, {"\xC3\xBC", "ue"}, {"\xC3\x84", "ae"},
        {"\xC3\x96", "oe"}, {"\xC3\x9C", "ue"}, {"\xC3\x9F", "ss"}};
    for (const auto& [letter, spelled] : spelledOut) key = replaceAll(key, letter, spelled);
    return key;
}

void sortCatalog(std::vector<CatalogEntry>& list, int32_t first, int32_t last) {
    // The key is returned by reference, so catalog comparisons copy no strings.
    quickSort(list, first, last,
              [](const CatalogEntry& entry) -> const std::string& { return entry.sortKey; });
}

void sortStrings(std::vector<std::string>& list, int32_t first, int32_t last) {
    // A lowered copy is made anew for every comparison.
    quickSort(list, first, last, [](const std::string& text) { return lowerAsciiLetters(text); });
}

void scanCatalog() {
    const std::string folder = manager.dataPath + "spiele\\";
    const std::vector<std::string> names = plat::listFolder(folder + "*.xml", plat::ListFilter::Files);
    // Reserving room for every listed file keeps the pushes below from reallocating.
    manager.installedEntries.reserve(manager.installedEntries.size() + names.size());
    std::string bytes; // each description is read whole, in one go, into the same buffer
    for (const std::string& name : names) {
        // The name goes into paths and onto the engine's command line.
        if (!isPlainName(name.substr(0, name.size() - 4))) continue;
        // A file that cannot be read or is larger than maxDescriptionBytes is skipped without a
        // message.
        if (!plat::readBinaryFile(folder + name, bytes, maxDescriptionBytes)) continue;
        XmlFile* file = openXmlBytes(bytes);
        // The file is closed as soon as its root element is parsed; everything later works on the
        // parsed element.
        XmlElement root = parseXmlElement("", file);
        closeXmlFile(file);
        if (root.tagName != "spiel") continue;
        CatalogEntry entry = readCatalogEntry(root);
        // The last four characters are the ".xml" that the listing pattern matched.
        entry.fileName = name.substr(0, name.size() - 4);
        // Statistics are read for the current user before the entry is moved into the list.
        readStatistics(manager.userName, entry);
        manager.installedEntries.push_back(std::move(entry));
    }
    // Sorted once after all appends, so entries already in the list are sorted together with the
    // new ones.
    sortCatalog(manager.installedEntries, 0, wholeListLast);
}

void readInactiveList() {
    // Everything is reset first, so a missing or unreadable file leaves every entry active.
    for (CatalogEntry& entry : manager.installedEntries) entry.inactive = 0;
    std::string text;
    if (!plat::readFileStart(inactiveListIn(userFolder()), text, maxLineFileBytes)) return;
    // Each line is matched whole against the file names; unknown names are ignored and a repeated
    // name just sets the flag again.
    const EntriesByName entries;
    plat::forEachLine(text, [&entries](const std::string& line) {
        if (CatalogEntry* entry = entries.named(line)) entry->inactive = -1;
    });
}

void writeInactiveList() {
    std::vector<std::string> lines;
    for (const CatalogEntry& entry : manager.installedEntries)
        if (entry.inactive == -1) lines.push_back(entry.fileName);
    // Only entries flagged -1 are written, so names in the old file that match no installed entry
    // are not kept.
    plat::writeTextLines(inactiveListIn(userFolder()), lines);
}

void readAverageCache() {
    std::string text;
    if (!plat::readFileStart(manager.dataPath + "spiele\\schnitt", text, maxLineFileBytes)) return;
    const EntriesByName entries;
    plat::forEachLine(text, [&entries](const std::string& line) {
        // A line "57\tklondike" names the entry after the first tab; a line without a tab is taken
        // whole as the name. The average comes from realNumber over the whole line, rounded.
        size_t tab = line.find('\t');
        const std::string name = tab == std::string::npos ? line : line.substr(tab + 1);
        if (CatalogEntry* entry = entries.named(name)) entry->overallAverage = roundToInt(realNumber(line));
    });
}

void buildPlayList() {
    // The list is rebuilt from scratch and holds copies, so later changes to installedEntries
    // reach it only at the next call.
    manager.playEntries.clear();
    manager.playEntries.reserve(manager.installedEntries.size());
    for (const CatalogEntry& entry : manager.installedEntries)
        if (entry.inactive == 0) manager.playEntries.push_back(entry);
}
