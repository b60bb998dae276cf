// The catalog of installed patiences: one entry per description in the data
// folder's spiele folder, sorted by a key that reads names as a German reader
// would sort them, with the user's hidden list and the cached overall averages.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "manager_state.h"
#include "xml_reader.h"

// The entry of a description's root element `spiel`; fileName is left "".
CatalogEntry readCatalogEntry(XmlElement& root);
std::string makeSortKey(const std::string& name);

// first 0 and last 65535 stand for the whole list.
constexpr int32_t wholeListLast = 65535;
void sortCatalog(std::vector<CatalogEntry>& list, int32_t first, int32_t last);
// By the strings' lower-case form (A to Z).
void sortStrings(std::vector<std::string>& list, int32_t first, int32_t last);

// Descriptions larger than this are left out, as the engine refuses them too.
constexpr uintmax_t maxDescriptionBytes = 1024 * 1024;

// The inactive list and the averages cache are read this far; a longer file's
// rest is ignored.
constexpr size_t maxLineFileBytes = 1024 * 1024;

// Appends an entry (statistics loaded) for every description of DataFolder\spiele
// whose root is `spiel`, then sorts installedEntries.
void scanCatalog();

// UserFolder\inaktiv into the installed entries' inactive flags (all 0 first).
void readInactiveList();
// The fileNames of the deactivated installed entries; unknown names drop out.
void writeInactiveList();
// DataFolder\spiele\schnitt into the installed entries' overallAverage.
void readAverageCache();
// playEntries := copies of the active installed entries, in their order.
void buildPlayList();
