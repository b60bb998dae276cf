// Files and folders in the programs' "\" path form over POSIX.
#include "files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <functional>

#include "screen.h"

namespace plat {
namespace {

bool statIs(const std::string& path, mode_t type) {
    struct stat info;
    return stat(nativePath(path).c_str(), &info) == 0 && (info.st_mode & S_IFMT) == type;
}

std::string folderOf(const std::string& native) {
    size_t slash = native.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return native.substr(0, slash);
}

std::string nameOf(const std::string& native) {
    size_t slash = native.rfind('/');
    return slash == std::string::npos ? native : native.substr(slash + 1);
}

// The hidden temporary beside a file: "." + its name + "." + six characters for
// mkstemp. The name is shortened so that the temporary fits wherever the file's
// own name fits.
constexpr size_t longestName = 255;
std::string temporaryTemplate(const std::string& native) {
    std::string name = nameOf(native);
    name.resize(std::min(name.size(), longestName - 8));
    return folderOf(native) + "/." + name + ".XXXXXX";
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) return false;
        done += size_t(n);
    }
    return true;
}

// Reads fd from where it stands into bytes until its end or until bytes hold
// maxBytes; whether more would have followed is found by asking for one byte more.
enum class ReadEnd { whole, cut, failed };
ReadEnd readUpTo(int fd, std::string& bytes, size_t maxBytes) {
    char buffer[65536];
    for (;;) {
        size_t room = maxBytes - std::min(maxBytes, bytes.size());
        size_t wanted = room < sizeof buffer ? room + 1 : sizeof buffer;
        ssize_t n = read(fd, buffer, wanted);
        if (n < 0) return ReadEnd::failed;
        if (n == 0) return ReadEnd::whole;
        if (size_t(n) > room) {
            bytes.append(buffer, room);
            return ReadEnd::cut;
        }
        bytes.append(buffer, size_t(n));
    }
}

} // namespace

std::string nativePath(const std::string& path) {
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

bool fileExists(const std::string& path) {
    return statIs(path, S_IFREG);
}
bool folderExists(const std::string& path) {
    return statIs(path, S_IFDIR);
}
bool deleteFile(const std::string& path) {
    return unlink(nativePath(path).c_str()) == 0;
}
bool makeFolder(const std::string& path) {
    return mkdir(nativePath(path).c_str(), 0777) == 0;
}
bool changeFolder(const std::string& path) {
    return chdir(nativePath(path).c_str()) == 0;
}

std::string programFolder() {
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    return folderOf(std::string(buffer, size_t(n)));
}

// Sorted by byte value so that every run lists a folder the same way.
std::vector<std::string> listFolder(const std::string& mask, ListFilter filter) {
    presentIfChanged(); // a scan of a large folder may take a while
    std::string native = nativePath(mask);
    std::string folder = folderOf(native), pattern = nameOf(native);
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.empty() || name[0] == '.') continue;
        if (fnmatch(pattern.c_str(), name.c_str(), 0) != 0) continue;
        // The folder's own listing mostly says what an entry is; only links and
        // file systems that leave it open need a look at the entry itself.
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type != DT_DIR && entry->d_type != DT_REG) {
            struct stat info;
            if (stat((folder + "/" + name).c_str(), &info) != 0) continue;
            isFolder = S_ISDIR(info.st_mode);
        }
        if (isFolder == (filter == ListFilter::Folders)) names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

void forEachLine(const std::string& text, const std::function<void(const std::string&)>& onLine) {
    size_t start = 0;
    std::string line;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        line.assign(text, start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        onLine(line);
        start = end + 1;
    }
}

bool readTextLines(const std::string& path, std::vector<std::string>& lines, size_t maxBytes) {
    std::string bytes;
    if (!readBinaryFile(path, bytes, maxBytes)) return false;
    lines.clear();
    forEachLine(bytes, [&lines](const std::string& line) { lines.push_back(line); });
    return true;
}

bool writeTextLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    return writeBinaryFileAtomic(path, bytes);
}

// Without O_NONBLOCK the open of a FIFO would wait for a writer for ever. Once
// the file is known to be regular, its reads wait for data as usual again: the
// only status flag it was opened with is cleared, without reading them first.
int openRegularFile(const std::string& path, uintmax_t maxBytes) {
    int fd = open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || uintmax_t(info.st_size) > maxBytes ||
        fcntl(fd, F_SETFL, 0) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

namespace {

// A regular file read from its start into bytes, up to maxBytes: opened, looked
// at, read and closed, with no more calls to the system than that when the file
// holds what its size says. Asked for one byte more than that size, a read that
// brings the size and no more has reached the end (a file that grew meanwhile
// brings the extra byte, and the rest is read as usual).
ReadEnd readRegularFile(const std::string& path, std::string& bytes, size_t maxBytes) {
    bytes.clear();
    int fd = open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return ReadEnd::failed;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return ReadEnd::failed;
    }
    const size_t size = size_t(info.st_size);
    const size_t wanted = std::min(size, maxBytes) + 1;
    bytes.resize(wanted);
    size_t got = 0;
    ReadEnd end = ReadEnd::whole;
    bool waits = false; // the descriptor's reads wait for data
    while (got < wanted) {
        ssize_t n = read(fd, bytes.data() + got, wanted - got);
        if (n < 0 && errno == EINTR) continue;
        // A regular file never waits for data, but a file system may still say
        // so: the descriptor then reads as a waiting one.
        if (n < 0 && errno == EAGAIN && !waits) {
            waits = fcntl(fd, F_SETFL, 0) == 0;
            if (waits) continue;
        }
        if (n < 0) {
            end = ReadEnd::failed;
            break;
        }
        got += size_t(n);
        if (n == 0 || (got == size && got < wanted)) break;
    }
    if (end != ReadEnd::failed && got > maxBytes) {
        end = ReadEnd::cut;
        got = maxBytes;
    } else if (end != ReadEnd::failed && got == wanted) {
        // The file grew past its size: the rest comes as any other file's would.
        bytes.resize(got);
        end = readUpTo(fd, bytes, maxBytes);
        got = bytes.size();
    }
    close(fd);
    bytes.resize(got);
    return end;
}

} // namespace

bool readBinaryFile(const std::string& path, std::string& bytes, size_t maxBytes) {
    ReadEnd end = readRegularFile(path, bytes, maxBytes);
    if (end != ReadEnd::whole) bytes.clear();
    return end == ReadEnd::whole;
}

bool readFileStart(const std::string& path, std::string& bytes, size_t maxBytes) {
    ReadEnd end = readRegularFile(path, bytes, maxBytes);
    if (end == ReadEnd::failed) bytes.clear();
    return end != ReadEnd::failed;
}

bool pathExists(const std::string& path) {
    struct stat info;
    return lstat(nativePath(path).c_str(), &info) == 0 || errno != ENOENT;
}

// The temporary file is hidden (leading ".") so that no listing ever shows it.
// It is locked from the moment it exists, so that a start-up clearing stale
// temporaries leaves it alone; the lock goes with the process, so a temporary
// that a kill left behind is free to be cleared.
bool writeBinaryFileAtomic(const std::string& path, const std::string& bytes) {
    std::string native = nativePath(path);
    // A clearing start-up may catch the file in the instant between its creation
    // and the lock; the rename then finds it gone, and one more try is made.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string temporary = temporaryTemplate(native);
        int fd = mkstemp(temporary.data());
        if (fd < 0) return false;
        mode_t mask = umask(0);
        umask(mask);
        bool ok =
            flock(fd, LOCK_EX) == 0 && fchmod(fd, 0666 & ~mask) == 0 && writeAll(fd, bytes) && fsync(fd) == 0;
        bool renamed = ok && rename(temporary.c_str(), native.c_str()) == 0;
        int renameError = errno;
        if (!renamed) unlink(temporary.c_str());
        ok = close(fd) == 0 && ok;
        if (renamed) return ok;
        if (!ok || renameError != ENOENT) return false;
    }
    return false;
}

namespace {

// Moves the file, locked here through its descriptor, to a private hidden name.
// Of several processes only one rename finds the file; and the name must still
// hold the file locked here, not a newer one written in the meantime.
bool moveAside(const std::string& native, const struct stat& locked, std::string& taken) {
    taken = temporaryTemplate(native);
    int reserved = mkstemp(taken.data());
    if (reserved < 0) return false;
    close(reserved);
    if (rename(native.c_str(), taken.c_str()) != 0) {
        unlink(taken.c_str());
        return false;
    }
    struct stat moved;
    if (stat(taken.c_str(), &moved) == 0 && moved.st_ino == locked.st_ino && moved.st_dev == locked.st_dev)
        return true;
    rename(taken.c_str(), native.c_str());
    return false;
}

} // namespace

bool takeBinaryFile(const std::string& path, std::string& bytes, size_t maxBytes) {
    bytes.clear();
    std::string native = nativePath(path);
    int fd = open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat locked;
    std::string taken;
    // A lock held elsewhere means another process is taking this very file.
    if (fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode) || flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        !moveAside(native, locked, taken)) {
        close(fd);
        return false;
    }
    ReadEnd end = readUpTo(fd, bytes, maxBytes);
    bool ok = end != ReadEnd::failed;
    if (ok)
        unlink(taken.c_str());
    else
        rename(taken.c_str(), native.c_str()); // what could not be read goes back
    close(fd);
    if (end != ReadEnd::whole) bytes.clear();
    return ok;
}

void removeStaleTemporaries(const std::string& path) {
    std::string native = nativePath(path);
    std::string name = nameOf(temporaryTemplate(native));
    name = name.substr(1, name.size() - 8); // the file's name as its temporaries carry it
    removeStaleTemporariesIn(folderOf(native), [&name](const std::string& target) { return target == name; });
}

void removeStaleTemporariesIn(const std::string& folder,
                              const std::function<bool(const std::string&)>& isTarget) {
    std::string native = nativePath(folder);
    DIR* dir = opendir(native.c_str());
    if (!dir) return;
    std::vector<std::string> stale;
    // "." + the file's name + "." + the six places mkstemp fills.
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() < 9 || name[0] != '.' || name[name.size() - 7] != '.') continue;
        if (isTarget(name.substr(1, name.size() - 8))) stale.push_back(native + "/" + name);
    }
    closedir(dir);
    for (const std::string& file : stale) {
        int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held, named;
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            lstat(file.c_str(), &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev)
            unlink(file.c_str());
        close(fd);
    }
}

FolderLock lockFolder(const std::string& path, int waitMs) {
    FolderLock lock;
    int fd = open(nativePath(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return lock;
    for (int waited = 0;; ++waited) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lock.fd = fd;
            return lock;
        }
        if (errno != EWOULDBLOCK || waited >= waitMs) break;
        usleep(1000);
    }
    close(fd);
    return lock;
}

void unlockFolder(FolderLock& lock) {
    if (lock.fd >= 0) close(lock.fd); // closing the last descriptor drops the lock
    lock.fd = -1;
}

} // namespace plat
