// Only regular files are read: a folder, a FIFO without a writer and a device
// in a file's place count as missing at once, whether named directly or
// through a link, and whichever way the file is read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "files.h"
#include "image.h"
#include "platform/platform_fixture.h"
#include "xml_reader.h"

using namespace plat;

namespace {

class SpecialFilesTest : public PlatformTest {
  protected:
    // Each kind of thing that is no regular file, by the name it lies under.
    std::vector<std::string> oddFiles() {
        std::filesystem::create_directory(path("folder"));
        EXPECT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
        std::filesystem::create_symlink("/dev/zero", path("zero"));
        std::filesystem::create_symlink(path("fifo"), path("link-to-fifo"));
        return {path("folder"), path("fifo"), path("zero"), path("link-to-fifo"), path("missing")};
    }
};

TEST_F(SpecialFilesTest, AreNeitherOpenedNorRead) {
    for (const std::string& name : oddFiles()) {
        EXPECT_EQ(openRegularFile(name), -1) << name;
        std::string bytes = "old";
        EXPECT_FALSE(readBinaryFile(name, bytes)) << name;
        EXPECT_TRUE(bytes.empty()) << name;
        std::vector<std::string> lines;
        EXPECT_FALSE(readTextLines(name, lines)) << name;
        Image image = createImage(4, 4, 0);
        EXPECT_FALSE(loadBmp(name, image)) << name;
        EXPECT_EQ(openXmlFile(name), nullptr) << name;
    }
}

TEST_F(SpecialFilesTest, ARegularFileBehindALinkIsRead) {
    std::ofstream(path("real")) << "eins\r\nzwei\r\n";
    std::filesystem::create_symlink(path("real"), path("link"));
    int fd = openRegularFile(path("link"));
    ASSERT_GE(fd, 0);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0); // reads wait for data as usual
    close(fd);
    std::vector<std::string> lines;
    ASSERT_TRUE(readTextLines(path("link"), lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"eins", "zwei"}));
}

TEST_F(SpecialFilesTest, TextLinesAreReadWithinTheirBound) {
    std::ofstream(path("long")) << std::string(5000, 'x') << "\r\n";
    std::vector<std::string> lines{"old"};
    EXPECT_FALSE(readTextLines(path("long"), lines, 4096));
    EXPECT_TRUE(readTextLines(path("long"), lines, 5002));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 5000u);
}

} // namespace
