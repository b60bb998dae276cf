// Files and folders in the programs' "\" path form over POSIX.
#include "files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>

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

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) return false;
        done += size_t(n);
    }
    return true;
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
        struct stat info;
        if (stat((folder + "/" + name).c_str(), &info) != 0) continue;
        bool isFolder = S_ISDIR(info.st_mode);
        if (isFolder == (filter == ListFilter::Folders)) names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool readTextLines(const std::string& path, std::vector<std::string>& lines, size_t maxBytes) {
    std::string bytes;
    if (!readBinaryFile(path, bytes, maxBytes)) return false;
    lines.clear();
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return true;
}

bool writeTextLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    return writeBinaryFileAtomic(path, bytes);
}

// Without O_NONBLOCK the open of a FIFO would wait for a writer for ever.
int openRegularFile(const std::string& path) {
    int fd = open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat info;
    int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool readBinaryFile(const std::string& path, std::string& bytes, size_t maxBytes) {
    bytes.clear();
    int fd = openRegularFile(path);
    if (fd < 0) return false;
    bool ok = true;
    char buffer[65536];
    while (ok) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (bytes.size() + size_t(n) > maxBytes)
            ok = false;
        else
            bytes.append(buffer, size_t(n));
    }
    close(fd);
    if (!ok) bytes.clear();
    return ok;
}

// The temporary file is hidden (leading ".") so that no listing ever shows it.
bool writeBinaryFileAtomic(const std::string& path, const std::string& bytes) {
    std::string native = nativePath(path);
    std::string temporary = folderOf(native) + "/." + nameOf(native) + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) return false;
    mode_t mask = umask(0);
    umask(mask);
    bool ok = fchmod(fd, 0666 & ~mask) == 0 && writeAll(fd, bytes) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(temporary.c_str(), native.c_str()) == 0;
    if (!ok) unlink(temporary.c_str());
    return ok;
}

} // namespace plat
