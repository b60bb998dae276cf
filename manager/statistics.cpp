#include "statistics.h"

#include <algorithm>
#include <vector>

#include "catalog.h"
#include "data_folder.h"
#include "files.h"
#include "text_number.h"

namespace {

constexpr int valuesPerRuleSet = 35;
constexpr size_t maxStatisticsBytes = 1024 * 1024; // nine lines of 35 numbers take 4 KB at most

// The 35 fields of one rule set in file order.
std::vector<int32_t*> fieldsOf(PatienceStatistics& s, int32_t k) {
    std::vector<int32_t*> fields = {&s.wins[k], &s.losses[k], &s.totalPoints[k], &s.levels[k]};
    for (int slot = 1; slot <= historySlots; ++slot) fields.push_back(&s.history[k][slot]);
    for (int32_t* time : {&s.minWinTime[k], &s.maxWinTime[k], &s.sumWinTime[k], &s.minLossTime[k],
                          &s.maxLossTime[k], &s.sumLossTime[k]})
        fields.push_back(time);
    return fields;
}

// Values one after another, separated by commas or line ends; the line breaks
// themselves do not matter, and a value past the end reads as 0.
struct ValueReader {
    std::string text;
    size_t at = 0;
    int32_t next() {
        if (at >= text.size()) return 0;
        size_t end = text.find_first_of(",\n", at);
        if (end == std::string::npos) end = text.size();
        std::string field = text.substr(at, end - at);
        at = end + 1;
        return roundToInt(realNumber(field));
    }
};

// Counters read from a file may stand anywhere; they stop at the int32 ends.
void add(int32_t& counter, int64_t amount) {
    counter = int32_t(std::clamp<int64_t>(int64_t(counter) + amount, INT32_MIN, INT32_MAX));
}

int32_t ruleSetCountOf(const CatalogEntry& entry) {
    return std::clamp(entry.ruleSetCount, 1, maxRuleSets);
}

void zeroStatistics(CatalogEntry& entry) {
    *entry.statistics = PatienceStatistics{};
    entry.statistics->currentRuleSet = 1;
}

} // namespace

std::string statisticsPath(const std::string& userName, const std::string& fileName) {
    return statisticsFileIn(userFolder(manager.dataPath, userName), fileName);
}

namespace {

// The file's values into the entry; false, with the entry unchanged, when there
// is no file that can be read.
bool loadStatistics(const std::string& path, CatalogEntry& entry) {
    ValueReader reader;
    if (!plat::readBinaryFile(path, reader.text, maxStatisticsBytes)) return false;
    const int32_t ruleSets = ruleSetCountOf(entry);
    PatienceStatistics& s = *entry.statistics;
    for (int32_t k = 1; k <= ruleSets; ++k)
        for (int32_t* field : fieldsOf(s, k)) *field = reader.next();
    s.currentRuleSet = reader.next();
    if (s.currentRuleSet < 1 || s.currentRuleSet > ruleSets) s.currentRuleSet = 1;
    return true;
}

std::string zeroedText(int32_t ruleSets) {
    std::string zeroed;
    for (int32_t k = 1; k <= ruleSets; ++k) {
        for (int i = 1; i < valuesPerRuleSet; ++i) zeroed += "0,";
        zeroed += " 0\r\n";
    }
    return zeroed;
}

// Another manager of the same user may record a game meanwhile; it takes the
// lock only for a read and a write, so a lock held longer is a hung process.
constexpr int lockWaitMs = 3000;

} // namespace

void readStatistics(const std::string& userName, CatalogEntry& entry) {
    const std::string path = statisticsPath(userName, entry.fileName);
    if (loadStatistics(path, entry)) return;
    zeroStatistics(entry);
    // Only a missing file is created: one that is there but cannot be read (a
    // folder, a FIFO, a device, no permission) is left as it is, and the first
    // recorded game replaces it.
    if (!plat::pathExists(path)) plat::writeBinaryFileAtomic(path, zeroedText(ruleSetCountOf(entry)));
}

void recordGameInFile(CatalogEntry& entry, int32_t outcome, int32_t points, int32_t seconds) {
    const std::string path = statisticsPath(manager.userName, entry.fileName);
    plat::FolderLock lock = plat::lockFolder(userFolder(), lockWaitMs);
    // The rule set is the one just played, whatever the file says.
    const int32_t played = entry.statistics->currentRuleSet;
    loadStatistics(path, entry);
    entry.statistics->currentRuleSet = played;
    recordGame(entry, outcome, points, seconds);
    writeStatistics(entry);
    plat::unlockFolder(lock);
}

void removeStaleUserTemporaries() {
    plat::removeStaleTemporariesIn(userFolder(), [](const std::string& name) {
        return name == "inaktiv" || (name.size() > 5 && name.compare(name.size() - 5, 5, ".stat") == 0);
    });
}

std::string statisticsText(const CatalogEntry& entry) {
    PatienceStatistics s = *entry.statistics;
    const int32_t ruleSets = ruleSetCountOf(entry);
    std::string text;
    for (int32_t k = 1; k <= ruleSets; ++k) {
        std::string line;
        for (int32_t* field : fieldsOf(s, k)) line += (line.empty() ? "" : ",") + std::to_string(*field);
        text += line + "\r\n";
    }
    if (ruleSets > 1) text += (s.currentRuleSet < 0 ? "" : " ") + std::to_string(s.currentRuleSet) + "\r\n";
    return text;
}

void writeStatistics(const CatalogEntry& entry) {
    plat::writeBinaryFileAtomic(statisticsPath(manager.userName, entry.fileName), statisticsText(entry));
}

void recordGame(CatalogEntry& entry, int32_t outcome, int32_t points, int32_t seconds) {
    PatienceStatistics& s = *entry.statistics;
    const int32_t k = std::clamp(s.currentRuleSet, 1, maxRuleSets);
    if (outcome == outcomeWon) {
        add(s.wins[k], 1);
        s.levels[k] = s.levels[k] < entry.levelMax ? s.levels[k] + 1 : std::max(entry.levelMax, 0);
        if (s.minWinTime[k] == 0 || s.minWinTime[k] > seconds) s.minWinTime[k] = seconds;
        if (s.maxWinTime[k] < seconds) s.maxWinTime[k] = seconds;
        add(s.sumWinTime[k], seconds);
    } else if (outcome == outcomeLost || outcome == outcomeNewGameAsked) {
        add(s.losses[k], 1);
        s.levels[k] = s.levels[k] > 0 ? s.levels[k] - 1 : 0;
        if (seconds > 0 && (s.minLossTime[k] == 0 || s.minLossTime[k] > seconds)) s.minLossTime[k] = seconds;
        if (s.maxLossTime[k] < seconds) s.maxLossTime[k] = seconds;
        add(s.sumLossTime[k], seconds);
    } else {
        return; // not a counted game: its points must not stand in for an earlier game's
    }
    int64_t games = int64_t(s.wins[k]) + s.losses[k];
    auto& history = s.history[k];
    if (games >= 1 && games <= historySlots) {
        history[size_t(games)] = points;
    } else {
        for (int slot = 1; slot < historySlots; ++slot) history[slot] = history[slot + 1];
        history[historySlots] = points;
    }
    add(s.totalPoints[k], points);
}
