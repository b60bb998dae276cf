// Files in the programs' own path form: "\" separates folders.
#pragma once
#include <cstdint>
#include <functional>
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
// read without end; a link counts as what it points to. A file of more than
// maxBytes is not opened either.
int openRegularFile(const std::string& path, uintmax_t maxBytes = UINTMAX_MAX);

// Whether anything at all, of whatever kind, stands at the path.
bool pathExists(const std::string& path);

// Calls onLine for each line of text (CR LF or LF ends) without keeping them.
void forEachLine(const std::string& text, const std::function<void(const std::string&)>& onLine);

// Text files: lines read with CR LF or LF ends; false when the file can't be
// read or holds more than maxBytes.
bool readTextLines(const std::string& path, std::vector<std::string>& lines, size_t maxBytes = SIZE_MAX);
// Written with CR LF after every line, through a temporary file renamed over the old one.
bool writeTextLines(const std::string& path, const std::vector<std::string>& lines);

// Binary files, whole; false for a file that is not regular or holds more than maxBytes.
bool readBinaryFile(const std::string& path, std::string& bytes, size_t maxBytes = SIZE_MAX);
// The start of a regular file, at most maxBytes; a longer file's rest is
// ignored. False when it can't be read.
bool readFileStart(const std::string& path, std::string& bytes, size_t maxBytes);
// Through a temporary file in the same folder, renamed over the old one.
bool writeBinaryFileAtomic(const std::string& path, const std::string& bytes);
// Takes the file away and reads it whole: it is moved to a private hidden name,
// read, and deleted, so that of several processes that try at once only one gets
// it. True when this process took it; bytes are then empty when it held more than
// maxBytes. False when there was nothing to take: no such regular file, another
// process is taking it, or it could not be read (it then stays where it was).
bool takeBinaryFile(const std::string& path, std::string& bytes, size_t maxBytes);
// Deletes the temporaries that writes of this file left behind when they were
// killed; a temporary that a running write still holds stays.
void removeStaleTemporaries(const std::string& path);
// The same, in one pass over a folder, for every file name that isTarget accepts.
void removeStaleTemporariesIn(const std::string& folder,
                              const std::function<bool(const std::string&)>& isTarget);

// An exclusive lock on a folder, held across processes until unlockFolder or
// the process's end. fd is -1 when it could not be had within waitMs: a holder
// that hangs must not hold the caller for ever.
struct FolderLock {
    int fd = -1;
};
FolderLock lockFolder(const std::string& path, int waitMs);
void unlockFolder(FolderLock& lock);

} // namespace plat
