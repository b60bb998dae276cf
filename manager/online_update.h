// The online update: the overall averages and their cache, the server's version
// list with the patiences it offers, their installation, and the version lines.
#pragma once
#include <cstdint>
#include <string>

// The update server: line 1 of the file "updateserver" in the program folder,
// "localhost" when there is none.
std::string updateServerHost();

// The version text at position at (0-based) of text: major*2^28 + minor*2^20 + build.
uint32_t versionWordAt(const std::string& text, size_t at);

// Asks, then reads the averages (and replaces their cache), the version list
// and the description of every new or newer patience into onlineEntries.
void runUpdateFetch();
// Asks, downloads and installs onlineEntries[i] (0-based); a failed download
// leaves everything as it was and says so.
void installOnlineEntry(int32_t i);

// The two lines at the top right: versions, or after a fetch in the online
// list whether each program is current.
void drawVersionStatus();
