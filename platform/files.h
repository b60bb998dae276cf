// Files in the programs' own path form: "\" separates folders.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

std::string nativePath(const std::string& path); // "\" -> "/"
bool fileExists(const std::string& path);        // a regular file
bool folderExists(const std::string& path);
bool deleteFile(const std::string& path);
bool makeFolder(const std::string& path);
bool changeFolder(const std::string& path);
std::string programFolder(); // folder of the running executable, no trailing separator

// Names (not paths) in the folder of mask that match its last component
// ("spiele\*.xml", "benutzer\*"). Hidden files (leading ".") are never listed.
enum class ListFilter { Files, Folders };
std::vector<std::string> listFolder(const std::string& mask, ListFilter filter);

// Text files: lines read with CR LF or LF ends; false when the file can't be read.
bool readTextLines(const std::string& path, std::vector<std::string>& lines);
// Written with CR LF after every line, through a temporary file renamed over the old one.
bool writeTextLines(const std::string& path, const std::vector<std::string>& lines);

// Binary files, whole.
bool readBinaryFile(const std::string& path, std::string& bytes, size_t maxBytes = SIZE_MAX);
// Through a temporary file in the same folder, renamed over the old one.
bool writeBinaryFileAtomic(const std::string& path, const std::string& bytes);

} // namespace plat
