/*
 * Talks to the update server. runUpdateFetch reads the overall averages, caching their body in
 * spiele\schnitt and copying them into the installed entries. It then reads the version list,
 * which sets the server's two version words and adds an online entry for each listed patience that
 * is not installed or is installed in an older version. installOnlineEntry downloads the
 * description again, writes it and merges the entry. Every answer is a raw HTTP reply, header
 * included, and is used only once its header ends.
 */
#include "online_update.h"

#include <cmath>
#include <memory>
#include <vector>

#include "catalog.h"
#include "files.h"
#include "http_client.h"
#include "manager_state.h"
#include "message_box.h"
#include "plain_name.h"
#include "screen.h"
#include "statistics.h"
#include "text_number.h"
#include "xml_reader.h"

namespace {

constexpr uint32_t outdatedRed = 0xFF1111;
constexpr size_t maxAveragesBytes = 1024 * 1024;

// Where the body begins: after the first empty line, whose line ends may be
// CR LF or a bare LF, as servers write them; npos when the header never ends.
size_t bodyStart(const std::string& answer) {
    // Each LF is tested for a following LF or CR LF. For "HTTP/1.0 200\r\n\r\nabc" the first LF is
    // at 13 and CR LF follows, so 16, the 'a', is returned. A blank line at the very end returns
    // the size, which means an empty body.
    for (size_t lf = answer.find('\n'); lf != std::string::npos; lf = answer.find('\n', lf + 1)) {
        if (lf + 1 < answer.size() && answer[lf + 1] == '\n') return lf + 2;
        if (lf + 2 < answer.size() && answer[lf + 1] == '\r' && answer[lf + 2] == '\n') return lf + 3;
    }
    return std::string::npos;
}

bool hasHeaderEnd(const std::string& answer) {
    return bodyStart(answer) != std::string::npos;
}

std::string pieceOf(const std::string& text, size_t from, size_t to) {
    if (from >= text.size() || to <= from) return "";
    return text.substr(from, to - from);
}

CatalogEntry* installedEntryNamed(const std::string& fileName) {
    for (CatalogEntry& entry : manager.installedEntries)
        if (entry.fileName == fileName) return &entry;
    return nullptr;
}

void readAverages(const std::string& answer) {
    const size_t start = bodyStart(answer);
    if (start == std::string::npos) return; // an error text or a cut answer keeps the cache
    const std::string body = answer.substr(start);
    // A list of averages is a line per patience; an answer far larger is none.
    if (body.size() > maxAveragesBytes) return;
    // The cache is replaced before any line is read, and only by a body that passed both checks.
    plat::writeBinaryFileAtomic(manager.dataPath + "spiele\\schnitt", body + "\r\n");
    size_t at = 0;
    for (size_t lf; (lf = body.find('\n', at)) != std::string::npos; at = lf + 1) {
        const std::string line = body.substr(at, lf - at);
        const size_t tab = line.find('\t');
        // A line is a number, a tab and the name; a line without a tab is tried whole as the name.
        // Text after the last LF is not read.
        const std::string name = tab == std::string::npos ? line : line.substr(tab + 1);
        // Names that are not installed are skipped; a name listed twice keeps its last value.
        if (CatalogEntry* entry = installedEntryNamed(name))
            entry->overallAverage = roundToInt(realNumber(line));
    }
}

// The description of an answer: from its "<?xml " on; "" for no answer.
std::string descriptionOf(const std::string& answer) {
    const size_t start = answer.find("<?xml ");
    if (start == std::string::npos || !hasHeaderEnd(answer)) return "";
    return answer.substr(start);
}

std::string downloadDescription(const std::string& name) {
    return descriptionOf(httpGet(updateServerHost(), "quendalor/spiele/" + name + ".xml"));
}

// Nothing is fetched when the installed descriptionVersion is already at least the listed one. The
// entry is added whatever the download gave; inactive -1 marks one that is not installed.
void offerItem(const std::string& name, int32_t version) {
    const CatalogEntry* installed = installedEntryNamed(name);
    if (installed != nullptr && version <= installed->descriptionVersion) return;
    XmlElement root = parseXmlElement(downloadDescription(name), nullptr);
    CatalogEntry entry = readCatalogEntry(root);
    entry.fileName = name;
    entry.inactive = installed == nullptr ? -1 : 0;
    manager.onlineEntries.push_back(std::move(entry));
}

// A name the server lists twice is offered, and so installed, once.
bool isOffered(const std::string& name) {
    for (const CatalogEntry& entry : manager.onlineEntries)
        if (entry.fileName == name) return true;
    return false;
}

// The first "VERSION " precedes the manager's version text, and the second, searched from 19
// characters on, precedes the engine's. Items begin 23 characters past the second marker: six
// characters read as the version, one separator, then the name up to "<br>". In "000012 abc<br>"
// the name is "abc", characters 7 to 9.
void readVersionList(const std::string& v) {
    const size_t v1 = v.find("VERSION ");
    if (v1 == std::string::npos || !hasHeaderEnd(v)) return;
    manager.serverManagerVersion = versionWordAt(v, v1 + 8);
    const size_t v2 = v1 + 19 <= v.size() ? v.find("VERSION ", v1 + 19) : std::string::npos;
    if (v2 == std::string::npos) return; // another layout: no engine version, no items
    manager.serverEngineVersion = versionWordAt(v, v2 + 8);
    std::string rest = v2 + 23 < v.size() ? v.substr(v2 + 23) : "";
    while (!rest.empty()) {
        const size_t p = rest.find("<br>");
        if (p == std::string::npos) break;
        const int32_t version = roundToInt(realNumber(rest.substr(0, 6)));
        const std::string name = pieceOf(rest, 7, p);
        // Names that are not plain or are already offered are skipped, so the first listing of a
        // name wins.
        if (isPlainName(name) && !isOffered(name)) offerItem(name, version);
        rest.erase(0, p + 4);
    }
}

// The installed description is written only whole: a download that is no
// complete patience, or is larger than the catalog reads, is not installed.
bool writeDescription(const std::string& name, const std::string& description) {
    // The size check counts the CR LF appended below, and the text must parse without error to a
    // spiel root.
    if (description.empty() || description.size() + 2 > maxDescriptionBytes) return false;
    XmlElement root = parseXmlElement(description, nullptr);
    if (root.tagName != "spiel" || !root.error.empty()) return false;
    return plat::writeBinaryFileAtomic(descriptionPath(name), description + "\r\n");
}

// 0x10300010 gives "1.3.16": the top 4 bits, the next 8 and the low 20.
std::string versionText(uint32_t revision) {
    return std::to_string(revision >> 28) + "." + std::to_string((revision >> 20) & 0xFF) + "." +
           std::to_string(revision & 0xFFFFF);
}

} // namespace

std::string updateServerHost() {
    std::vector<std::string> lines;
    // The file is read anew on every call. A missing, oversized or empty file, or a blank first
    // line, gives localhost.
    if (!plat::readTextLines("updateserver", lines, maxShortFileBytes) || lines.empty()) return "localhost";
    std::string host = lines[0];
    host.erase(0, host.find_first_not_of(" \t"));
    host.erase(host.find_last_not_of(" \t") + 1);
    return host.empty() ? "localhost" : host;
}

// The minor part ends at the next dot found from at+2, and the build takes at most six characters.
// "1.3.16" gives dot1 1, dot2 3 and 268435456 + 3*1048576 + 16 = 0x10300010; a missing dot leaves
// the later parts 0.
uint32_t versionWordAt(const std::string& text, size_t at) {
    const size_t dot1 = text.find('.', at);
    const size_t dot2 = text.find('.', at + 2);
    const double major = realNumber(pieceOf(text, at, dot1));
    const double minor = dot1 == std::string::npos ? 0 : realNumber(pieceOf(text, dot1 + 1, dot2));
    const double build = dot2 == std::string::npos ? 0 : realNumber(pieceOf(text, dot2 + 1, dot2 + 7));
    return uint32_t(int64_t(std::llround(major * 268435456.0 + minor * 1048576.0 + build)));
}

void runUpdateFetch() {
    if (showMessageDialog("Es wird nun versucht, eine Ver-\\nbindung über Internet herzustellen.",
                          "Weiter\\nAbbruch") != 1)
        return;
    readAverages(httpGet(updateServerHost(), "quendalor/spiele/schnitt"));
    readVersionList(httpGet(updateServerHost(), "quendalor/version.php"));
}

void installOnlineEntry(int32_t i) {
    if (i < 0 || size_t(i) >= manager.onlineEntries.size()) return;
    if (showMessageDialog("Wollen Sie die aktuelle Version\\ndieser Patience installieren?", "Ja\\nNein") !=
        1)
        return;
    const CatalogEntry offered = manager.onlineEntries[size_t(i)];
    // The description is downloaded anew rather than taken from the offer, and nothing changes
    // unless it is written.
    if (!isPlainName(offered.fileName) ||
        !writeDescription(offered.fileName, downloadDescription(offered.fileName))) {
        showMessageDialog("Die Patience konnte nicht installiert werden.\\nBitte versuchen Sie es "
                          "sp\xc3\xa4ter noch einmal.",
                          "  OK  ");
        return;
    }
    // Only an entry offered as an update is looked up; one that is no longer installed is added as
    // a new entry.
    CatalogEntry* installed = offered.inactive == 0 ? installedEntryNamed(offered.fileName) : nullptr;
    if (installed != nullptr) {
        // In place: the statistics record stays the one every copy shares.
        std::shared_ptr<PatienceStatistics> statistics = installed->statistics;
        *installed = offered;
        installed->statistics = statistics;
        installed->inactive = 0;
        readStatistics(manager.userName, *installed);
    } else {
        CatalogEntry entry = offered;
        // A new entry gets its own statistics record and reads the user's file into it.
        entry.statistics = std::make_shared<PatienceStatistics>();
        entry.inactive = 0;
        readStatistics(manager.userName, entry);
        manager.installedEntries.push_back(std::move(entry));
        sortCatalog(manager.installedEntries, 0, wholeListLast);
    }
    manager.onlineEntries.erase(manager.onlineEntries.begin() + i);
}

void drawVersionStatus() {
    const uint32_t white = libraryPalette.foregroundColour;
    // The comparison is shown only in the online list after a version list was read; otherwise the
    // programs' own versions are shown.
    if (manager.listMode == onlineListMode && manager.serverManagerVersion > 0) {
        const bool managerOld = manager.serverManagerVersion > managerRevision;
        const bool engineOld = manager.serverEngineVersion > manager.engineRevision;
        plat::drawText(620, 15, std::string("quendalor ") + (managerOld ? "veraltet!" : "aktuell"),
                       managerOld ? outdatedRed : white);
        plat::drawText(620, 35, std::string("tolvern   ") + (engineOld ? "veraltet!" : "aktuell"),
                       engineOld ? outdatedRed : white);
        return;
    }
    plat::drawText(620, 15, "quendalor v" + versionText(managerRevision), white);
    plat::drawText(620, 35, "tolvern   v" + versionText(manager.engineRevision), white);
}
