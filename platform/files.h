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

// Opens a regular file for reading (a descriptor), or -1 for anything else: a
// folder, a FIFO or a device is never opened in a way that could block or
// read without end; a link counts as what it points to.
int openRegularFile(const std::string& path);

// Text files: lines read with CR LF or LF ends; false when the file can't be
// read or holds more than maxBytes.
bool readTextLines(const std::string& path, std::vector<std::string>& lines, size_t maxBytes = SIZE_MAX);
// Written with CR LF after every line, through a temporary file renamed over the old one.
bool writeTextLines(const std::string& path, const std::vector<std::string>& lines);

// Binary files, whole; false for a file that is not regular or holds more than maxBytes.
bool readBinaryFile(const std::string& path, std::string& bytes, size_t maxBytes = SIZE_MAX);
// Through a temporary file in the same folder, renamed over the old one.
bool writeBinaryFileAtomic(const std::string& path, const std::string& bytes);

} // namespace plat
