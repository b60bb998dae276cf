/*
 * Tests the file helpers against real files in the fixture's scratch folder. Paths are given with
 * backslashes and must reach slash paths. Text lines are written with CR LF and read back with
 * either ending, and binary reads and atomic writes are checked byte for byte and against a size
 * limit. Folder listings are checked against a mask and a filter, along with existence checks,
 * deletion, and the program and current folders. The two local helpers read and write raw bytes
 * with the standard streams, so each check compares exact bytes without going through the code
 * under test.
 */
#include "platform_fixture.h"

#include <fstream>
#include <sstream>

#include "files.h"

using namespace plat;

using FilesTest = PlatformTest;

namespace {

// Binary mode keeps every CR byte, so the CR LF endings written by writeTextLines stay visible to
// the comparison.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST_F(FilesTest, BackslashPathsBecomeSlashPaths) {
    EXPECT_EQ(nativePath("benutzer\\anna\\einstellung"), "benutzer/anna/einstellung");
    EXPECT_EQ(nativePath("spiele\\"), "spiele/");
    EXPECT_EQ(nativePath("plain"), "plain");
    EXPECT_EQ(nativePath(""), "");
}

TEST_F(FilesTest, TextLinesAreWrittenWithCrLf) {
    // The folder is joined with a backslash, so the file only turns up at path("lines") if
    // writeTextLines converts the separator.
    std::string file = folder.string() + "\\lines";
    ASSERT_TRUE(writeTextLines(file, {"eins", "", " 2"}));
    EXPECT_EQ(contents(path("lines")), "eins\r\n\r\n 2\r\n");
}

TEST_F(FilesTest, TextLinesAreReadWithEitherLineEnd) {
    struct Case {
        const char* bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\n\r\nb\n", {"a", "", "b"}},
        {"", {}},
        {"\n", {""}},
    };
    // Each case rewrites the same file; "a\n\r\nb\n" giving an empty middle line shows that a bare
    // LF and a following CR LF count as two line ends, and a final line end adds no empty last
    // line.
    for (const auto& c : cases) {
        writeFile(path("t"), c.bytes);
        // Seeding the vector with "old" checks that reading replaces its contents rather than
        // appending, so the empty file must give no lines at all.
        std::vector<std::string> lines{"old"};
        ASSERT_TRUE(readTextLines(path("t"), lines));
        EXPECT_EQ(lines, c.lines) << c.bytes;
    }
    std::vector<std::string> lines;
    EXPECT_FALSE(readTextLines(path("missing"), lines));
}

TEST_F(FilesTest, AnAtomicWriteReplacesTheFileAndLeavesNoTemporaryFile) {
    writeFile(path("stat"), "old contents");
    // The explicit length 9 keeps the embedded NUL byte, which the plain C-string constructor
    // would cut off, so the write must be byte-exact.
    ASSERT_TRUE(writeBinaryFileAtomic(path("stat"), std::string("new\0bytes", 9)));
    EXPECT_EQ(contents(path("stat")), std::string("new\0bytes", 9));
    int entries = 0;
    // A temporary file left behind would show up here as a second entry or a different name.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename(), "stat");
        ++entries;
    }
    EXPECT_EQ(entries, 1);
    // A missing parent folder makes the atomic write fail instead of creating the folder.
    EXPECT_FALSE(writeBinaryFileAtomic(path("no_folder/stat"), "x"));
}

TEST_F(FilesTest, BinaryReadsAreBounded) {
    writeFile(path("b"), "0123456789");
    std::string bytes;
    EXPECT_TRUE(readBinaryFile(path("b"), bytes, 10));
    EXPECT_EQ(bytes, "0123456789");
    // The third argument is a byte limit: the 10-byte file fits a limit of 10 but is refused under
    // 9.
    EXPECT_FALSE(readBinaryFile(path("b"), bytes, 9));
    EXPECT_FALSE(readBinaryFile(folder.string(), bytes)); // a folder is no file
}

TEST_F(FilesTest, ListingMatchesTheMaskAndTheFilter) {
    // Names starting with a dot are expected to be left out, both files and folders, and
    // "bert.xml" is a folder, so it must not match *.xml under the Files filter.
    for (const char* name : {"b.xml", "a.xml", "c.txt", ".hidden.xml", "schnitt"}) writeFile(path(name), "x");
    for (const char* name : {"anna", "bert.xml", ".versteckt"})
        std::filesystem::create_directory(folder / name);
    std::string base = folder.string() + "\\";
    // The expected lists are in name order although b.xml was created before a.xml, so listFolder
    // must return its names sorted.
    EXPECT_EQ(listFolder(base + "*.xml", ListFilter::Files), (std::vector<std::string>{"a.xml", "b.xml"}));
    EXPECT_EQ(listFolder(base + "*", ListFilter::Folders), (std::vector<std::string>{"anna", "bert.xml"}));
    EXPECT_EQ(listFolder(base + "*", ListFilter::Files),
              (std::vector<std::string>{"a.xml", "b.xml", "c.txt", "schnitt"}));
    EXPECT_EQ(listFolder(base + "schnitt", ListFilter::Files), (std::vector<std::string>{"schnitt"}));
    EXPECT_TRUE(listFolder(base + "missing\\*", ListFilter::Files).empty());
}

TEST_F(FilesTest, ExistenceDeleteAndFolders) {
    std::string base = folder.string() + "\\";
    EXPECT_TRUE(makeFolder(base + "benutzer"));
    // Making a folder that already exists reports false.
    EXPECT_FALSE(makeFolder(base + "benutzer"));
    EXPECT_TRUE(folderExists(base + "benutzer"));
    EXPECT_FALSE(fileExists(base + "benutzer"));
    writeFile(path("benutzer/aktuellerBenutzer"), "anna\r\n");
    EXPECT_TRUE(fileExists(base + "benutzer\\aktuellerBenutzer"));
    EXPECT_TRUE(deleteFile(base + "benutzer\\aktuellerBenutzer"));
    EXPECT_FALSE(fileExists(base + "benutzer\\aktuellerBenutzer"));
    EXPECT_FALSE(deleteFile(base + "benutzer\\aktuellerBenutzer"));
}

TEST_F(FilesTest, ProgramFolderIsTheFolderOfTheRunningExecutable) {
    std::string program = programFolder();
    ASSERT_FALSE(program.empty());
    EXPECT_NE(program.back(), '/');
    // The expected value is the Linux /proc/self/exe link resolved to a canonical path, so
    // programFolder must resolve links the same way and drop the trailing slash.
    EXPECT_EQ(std::filesystem::canonical("/proc/self/exe").parent_path().string(), program);
}

TEST_F(FilesTest, ChangeFolder) {
    auto previous = std::filesystem::current_path();
    EXPECT_TRUE(changeFolder(folder.string()));
    // canonical is compared because current_path reports the resolved folder, while the temp path
    // may be reached through a link.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(folder));
    EXPECT_FALSE(changeFolder(path("missing")));
    // Restores the previous working directory so the process does not stay inside the scratch
    // folder that TearDown removes.
    std::filesystem::current_path(previous);
}
