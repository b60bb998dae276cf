#include "online_update.h"
#include "plain_name.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <set>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "catalog.h"
#include "details.h"
#include "list_page.h"
#include "manager_fixture.h"

namespace {

namespace fs = std::filesystem;

// Run by layout() with the source folder, the www folder and any extra options; a nonzero exit
// fails the test.
const std::string layoutScript = std::string(FIXTURE_DIR) + "/../../scripts/update_server_layout.py";
// Started by serveHostile() with a mode, the www folder and the log file that requests() reads.
const std::string hostileServer = std::string(FIXTURE_DIR) + "/../manager/update_server.py";

// Returns true only when a TCP connect to loopback port 80 succeeds, meaning some process is
// listening there; the socket is closed either way.
bool port80Answers() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(80);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// A server process on 127.0.0.1 port 80; tests that need the port take turns.
class ServerProcess {
  public:
    // Blocks on an exclusive flock until no other test process holds the lock file; the lock lasts
    // until the destructor closes the descriptor. If the file cannot be opened, the test goes on
    // without the lock.
    ServerProcess() {
        lock_ = open("/tmp/quendalor_tests_port80.lock", O_CREAT | O_RDWR, 0666);
        if (lock_ >= 0) flock(lock_, LOCK_EX);
    }
    // The server is stopped before the lock is released, so the next holder finds port 80 free.
    ~ServerProcess() {
        stop();
        if (lock_ >= 0) close(lock_);
    }
    // argv, its standard error into log. False when nothing listens within 10 s.
    bool start(const std::vector<std::string>& argv, const std::string& log) {
        // The child sends stderr to log in append mode and stdout to /dev/null, then execs argv[0]
        // through PATH; 127 is the exit code when exec fails.
        pid_ = fork();
        if (pid_ == 0) {
            const int out = open(log.c_str(), O_CREAT | O_WRONLY | O_APPEND, 0644);
            dup2(out, STDERR_FILENO);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
        // Polls 200 times at 50 ms, about 10 s in all. A child that has already exited, for
        // example because it could not bind the port, is reaped and reported at once.
        for (int i = 0; i < 200; ++i) {
            if (port80Answers()) return true;
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            usleep(50000);
        }
        // On timeout pid_ stays set, so stop() still terminates the child.
        return false;
    }
    // Sends SIGTERM and reaps the child; pid_ is reset, so a second call does nothing.
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

  private:
    int lock_ = -1;
    pid_t pid_ = -1;
};

class OnlineUpdateTest : public ManagerTest {
  protected:
    void SetUp() override {
        ManagerTest::SetUp();
        // Makes relative paths such as spiele/, benutzer/anna/ and the updateserver file resolve
        // inside the test folder.
        fs::current_path(folder);
        manager.userName = "anna";
        // The same word versionWordAt yields for "2.0.160812", the version the layout serves, so
        // the engine starts out as current.
        manager.engineRevision = 0x2002742C;
        fs::create_directories(folder / "benutzer" / "anna");
        // The fetch contacts the host named in this file, which is the local test server.
        writeFile("updateserver", "127.0.0.1\r\n");
        openManagerScreen();
        // Installed: klondike as on the server, golf older and deactivated.
        writeFile("spiele/klondike.xml", patience("Klondike", 1));
        writeFile("spiele/golf.xml", patience("Golf", 1));
        scanCatalog();
        // Index 0 is golf; -1 is the inactive value that installed() later shows as "golf 1 -1".
        manager.installedEntries[0].inactive = -1; // Golf sorts first
        // Offered: the same klondike, a newer golf and a new patience.
        writeFile("source/klondike.xml", patience("Klondike", 1));
        writeFile("source/golf.xml", patience("Golf", 2));
        writeFile("source/neu.xml", patience("Neu", 1));
        // Each line holds an average, a tab and a name; for example, 31.6 for klondike is read as
        // an overall average of 32.
        writeFile("source/schnitt", "31.6\tklondike\n12\tgolf\n");
        layout();
    }
    // Builds a description with a version tag and instructions "Text <name>", which the tests
    // compare against onlineEntries[].instructions.
    static std::string patience(const std::string& name, int version) {
        return description(name, "<version>" + std::to_string(version) + "</version><anleitung>Text " + name +
                                     "</anleitung>");
    }
    // Rebuilds www from scratch so that no earlier layout remains; extra passes options such as
    // --engine.
    void layout(const std::string& extra = "") {
        fs::remove_all(folder / "www");
        const std::string command = "python3 '" + layoutScript + "' '" + (folder / "source").string() +
                                    "' '" + (folder / "www").string() + "' " + extra;
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // A plain static server over the layout.
    void servePlain() {
        // http.server logs each request line to stderr, which start() writes to server.log, so
        // requests() can count them. The test is skipped when the port cannot be served.
        if (!server.start({"python3", "-m", "http.server", "80", "--bind", "127.0.0.1", "--directory",
                           (folder / "www").string()},
                          (folder / "server.log").string()))
            GTEST_SKIP() << "no server on 127.0.0.1 port 80 (needs the right to listen there)";
    }
    // The hostile script writes its own request log to server.log; its stderr goes to
    // server.errors.
    void serveHostile(const std::string& mode) {
        if (!server.start(
                {"python3", hostileServer, mode, (folder / "www").string(), (folder / "server.log").string()},
                (folder / "server.errors").string()))
            GTEST_SKIP() << "no server on 127.0.0.1 port 80 (needs the right to listen there)";
    }
    // Counts every occurrence of what in the request log, searching again from one byte past each
    // hit; the default "GET " counts requests.
    int requests(const std::string& what = "GET ") {
        const std::string log = readFile("server.log");
        int n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
        return n;
    }
    // One key at virtual time 10 answers the confirmation: ENTER goes ahead, ESC cancels.
    void fetch(const std::string& answer = "key ENTER") {
        script("10 " + answer + "\n");
        runUpdateFetch();
    }
    // Labels an online entry "neu" when its inactive field is -1, and "update" otherwise.
    std::vector<std::string> online() {
        std::vector<std::string> names;
        for (const CatalogEntry& e : manager.onlineEntries)
            names.push_back(e.fileName + (e.inactive == -1 ? " neu" : " update"));
        return names;
    }
    // "name descriptionVersion inactive" for each installed entry, in catalog order.
    std::vector<std::string> installed() {
        std::vector<std::string> names;
        for (const CatalogEntry& e : manager.installedEntries)
            names.push_back(e.fileName + " " + std::to_string(e.descriptionVersion) + " " +
                            std::to_string(e.inactive));
        return names;
    }
    // Every file the manager may have written: under spiele/ and the user's folder.
    std::set<std::string> writtenFiles() {
        std::set<std::string> files;
        for (const auto& item : fs::recursive_directory_iterator(folder)) {
            const std::string name = fs::relative(item.path(), folder).string();
            if (item.is_regular_file() && name.rfind("source/", 0) != 0 && name.rfind("www/", 0) != 0 &&
                name.rfind("server.", 0) != 0)
                files.insert(name);
        }
        return files;
    }
    ServerProcess server;
};

// Cancelling the confirmation must make no request, store no versions and leave no averages cache.
TEST_F(OnlineUpdateTest, AbbruchSendsNothing) {
    servePlain();
    fetch("key ESC");
    EXPECT_EQ(requests(), 0);
    EXPECT_TRUE(manager.onlineEntries.empty());
    EXPECT_EQ(manager.serverManagerVersion, 0u);
    EXPECT_FALSE(exists("spiele/schnitt"));
}

// Golf is offered as an update because version 2 is newer than the installed 1; neu is offered as
// new; klondike, at the same version, is left out.
TEST_F(OnlineUpdateTest, AFetchOffersNewAndNewerPatiencesAndReadsTheAverages) {
    servePlain();
    fetch();
    EXPECT_EQ(online(), (std::vector<std::string>{"golf update", "neu neu"}));
    EXPECT_EQ(manager.onlineEntries[1].instructions, "Text Neu");
    EXPECT_EQ(manager.serverManagerVersion, 0x2002742Cu);
    EXPECT_EQ(manager.serverEngineVersion, 0x2002742Cu);
    // The cache holds the served averages followed by an added CRLF.
    EXPECT_EQ(readFile("spiele/schnitt"), "31.6\tklondike\n12\tgolf\n\r\n");
    // Entry 1 is klondike because the catalog sorts by name: 31.6 becomes 32.
    EXPECT_EQ(manager.installedEntries[1].overallAverage, 32);
    EXPECT_EQ(manager.installedEntries[0].overallAverage, 12);
    EXPECT_EQ(requests("klondike.xml"), 0); // the same version is not even fetched
    EXPECT_EQ(requests(), 4);
}

// A server whose header lines end in a bare LF answers all the same: its
// version list, averages and descriptions are read as any other's.
TEST_F(OnlineUpdateTest, HeaderLinesEndingInABareLfAreAnAnswer) {
    serveHostile("barelf");
    fetch();
    ASSERT_EQ(online(), (std::vector<std::string>{"golf update", "neu neu"}));
    EXPECT_EQ(manager.onlineEntries[1].instructions, "Text Neu");
    EXPECT_EQ(manager.serverManagerVersion, 0x2002742Cu);
    EXPECT_EQ(readFile("spiele/schnitt"), "31.6\tklondike\n12\tgolf\n\r\n");
    EXPECT_EQ(manager.installedEntries[1].overallAverage, 32);
}

// Each install asks first: ESC answers no and the offer stays. After golf is installed, the
// remaining neu offer moves to index 0.
TEST_F(OnlineUpdateTest, InstallingAnUpdateActivatesItAndANewPatienceIsSortedIn) {
    servePlain();
    fetch();
    ASSERT_EQ(online().size(), 2u);
    script("10 key ESC\n"); // "Nein"
    installOnlineEntry(0);
    EXPECT_EQ(online().size(), 2u);
    script("10 key ENTER\n");
    installOnlineEntry(0);
    // Installed files are the served bytes with a CRLF appended.
    EXPECT_EQ(readFile("spiele/golf.xml"), readFile("source/golf.xml") + "\r\n");
    // Installing the update also clears golf's inactive flag, from -1 to 0.
    EXPECT_EQ(installed(), (std::vector<std::string>{"golf 2 0", "klondike 1 0"}));
    script("10 key ENTER\n");
    installOnlineEntry(0);
    EXPECT_EQ(readFile("spiele/neu.xml"), readFile("source/neu.xml") + "\r\n");
    EXPECT_EQ(installed(), (std::vector<std::string>{"golf 2 0", "klondike 1 0", "neu 1 0"}));
    EXPECT_TRUE(exists("benutzer/anna/neu.stat"));
    EXPECT_TRUE(manager.onlineEntries.empty());
}

// A version list is two VERSION lines followed by "<version> <name><br>" entries. Names with a
// folder part, a backslash, a colon, a tab or no text are dropped before any download, so only
// neu.xml is requested.
TEST_F(OnlineUpdateTest, NamesThatAreNoPlainFileNamesAreSkipped) {
    writeFile(
        "www/quendalor/version.php",
        "VERSION 2.0.160812<br>\nVERSION 2.0.160812<br>\n000001 ../spiele/x<br>000001 a\\b<br>000001 c:d<br>"
        "000001 <br>000001 tab\tname<br>000002 neu<br>\r\n");
    servePlain();
    fetch();
    EXPECT_EQ(online(), (std::vector<std::string>{"neu neu"}));
    EXPECT_EQ(requests(".xml"), 1);
}

// The catalog's own rule for names: a name that would read as an engine option,
// a hidden file, "..", a folder part, a drive or a control byte is skipped;
// a name offered twice is offered, requested and installed once.
TEST_F(OnlineUpdateTest, OnlyPlainNamesAreOfferedAndANameOfferedTwiceOnce) {
    writeFile(
        "www/quendalor/version.php",
        "VERSION 2.0.160812<br>\nVERSION 2.0.160812<br>\n000001 -v<br>000001 ..<br>000001 ...<br>"
        "000001 .neu<br>000001 a\\b<br>000001 c:d<br>000001 ctl\x01<br>000002 neu<br>000003 neu<br>\r\n");
    // These files exist on the server, so skipping them is the catalog's doing and not a failed
    // download.
    writeFile("www/quendalor/spiele/-v.xml", patience("Option", 1));
    writeFile("www/quendalor/spiele/.neu.xml", patience("Versteckt", 1));
    servePlain();
    fetch();
    EXPECT_EQ(online(), (std::vector<std::string>{"neu neu"}));
    EXPECT_EQ(requests(".xml"), 1);
    script("10 key ENTER\n");
    installOnlineEntry(0);
    EXPECT_TRUE(manager.onlineEntries.empty());
    EXPECT_EQ(installed(), (std::vector<std::string>{"golf 1 -1", "klondike 1 0", "neu 1 0"}));
    // Nothing may be written outside updateserver, spiele/ and the user's folder.
    for (const std::string& file : writtenFiles())
        EXPECT_TRUE(file == "updateserver" || file.rfind("spiele/", 0) == 0 ||
                    file.rfind("benutzer/anna/", 0) == 0)
            << file;
    EXPECT_FALSE(exists("spiele/-v.xml"));
    EXPECT_FALSE(exists("spiele/.neu.xml"));
}

// The silent mode accepts the connection and never answers. The timing bounds show that the fetch
// waits at least 10 s and then returns.
TEST_F(OnlineUpdateTest, AServerThatNeverAnswersLeavesTheCacheAndTheManagerGoesOn) {
    writeFile("spiele/schnitt", "7\tklondike\r\n");
    serveHostile("silent");
    const auto start = std::chrono::steady_clock::now();
    fetch();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 10.0); // it waited for the averages ...
    EXPECT_LT(seconds, 60.0); // ... and gave up long before the server would have answered
    EXPECT_EQ(readFile("spiele/schnitt"), "7\tklondike\r\n");
    EXPECT_EQ(manager.serverManagerVersion, 0u); // the next "updaten" asks again
    EXPECT_TRUE(manager.onlineEntries.empty());
    // Still answering: the list page takes the next click.
    script("10 move 450 560\n20 down 1\n30 up 1\n");
    int32_t firstRow = 0;
    EXPECT_EQ(runListPage(manager.installedEntries, firstRow), actionSettings);
}

// The whole set of written files is compared before and after, so not even a partial file may
// appear.
TEST_F(OnlineUpdateTest, AHundredMebibyteAnswerIsNoAnswer) {
    writeFile("spiele/schnitt", "7\tklondike\r\n");
    const std::set<std::string> before = writtenFiles();
    serveHostile("huge");
    fetch();
    EXPECT_EQ(readFile("spiele/schnitt"), "7\tklondike\r\n");
    EXPECT_TRUE(manager.onlineEntries.empty());
    EXPECT_EQ(writtenFiles(), before);
}

TEST_F(OnlineUpdateTest, AMalformedVersionListOffersNothing) {
    // Each malformed list is paired with the server manager version the fetch must still record
    // for it, while offering nothing.
    const std::pair<std::string, uint32_t> cases[] = {
        {"nothing of ours<br>", 0},
        {"VERSION 2.0.160812", 0x2002742C},
        {"VERSION 2.0.160812<br>\nVERSION 2.", 0x2002742C},
        {"VERSION 9.9.999999<br>\nVERSION 2.0.160812<br>\n000002 golf", 2426356287u},
    };
    servePlain();
    for (const auto& [list, managerVersion] : cases) {
        // Reset so that no offers or version left over from the previous case carry into this one.
        manager.onlineEntries.clear();
        manager.serverManagerVersion = 0;
        writeFile("www/quendalor/version.php", list);
        fetch();
        EXPECT_TRUE(manager.onlineEntries.empty()) << list;
        EXPECT_EQ(manager.serverManagerVersion, managerVersion) << list;
    }
    EXPECT_FALSE(exists("spiele/neu.xml"));
}

TEST_F(OnlineUpdateTest, ADownloadThatFailsAtInstallationWritesNothingAndKeepsTheOffer) {
    // In vanish mode the offers are fetched, but the download made at installation fails.
    serveHostile("vanish");
    fetch();
    ASSERT_EQ(online(), (std::vector<std::string>{"golf update", "neu neu"}));
    const std::set<std::string> before = writtenFiles();
    const std::string golf = readFile("spiele/golf.xml");
    // ENTER at 10 answers the question, and ENTER at 500 closes the error message that follows.
    script("10 key ENTER\n500 key ENTER\n"); // "Ja", then the message
    installOnlineEntry(1);
    script("10 key ENTER\n500 key ENTER\n");
    installOnlineEntry(0);
    EXPECT_EQ(writtenFiles(), before);
    EXPECT_EQ(readFile("spiele/golf.xml"), golf);
    EXPECT_EQ(online(), (std::vector<std::string>{"golf update", "neu neu"}));
    EXPECT_EQ(installed(), (std::vector<std::string>{"golf 1 -1", "klondike 1 0"}));
}

TEST_F(OnlineUpdateTest, VersionLinesSayWhetherBothProgramsAreCurrent) {
    // What a line must look like: the text drawn alone in its colour.
    auto expected = [](int y, const std::string& text, uint32_t colour) {
        plat::clearScreen(0);
        plat::drawText(620, y, text, colour);
        plat::Image image;
        plat::getImage(600, y, 799, y + 15, image);
        return image.pixels;
    };
    auto shown = [](int y) {
        plat::clearScreen(0);
        drawVersionStatus();
        plat::Image image;
        plat::getImage(600, y, 799, y + 15, image);
        return image.pixels;
    };
    const uint32_t white = 0xFFFFFF, red = 0xFF1111;
    EXPECT_EQ(shown(15), expected(15, "quendalor v2.0.160812", white));
    // The shown text follows the revision: 0x2002742B is drawn as v2.0.160811.
    manager.engineRevision = 0x2002742B;
    EXPECT_EQ(shown(35), expected(35, "tolvern   v2.0.160811", white));
    manager.engineRevision = 0x2002742C;
    // The served engine version 2.1.000000 is newer than the local one, so the online list must
    // mark tolvern as out of date in red.
    layout("--engine 2.1.000000");
    servePlain();
    fetch();
    // Outside the online list mode, the lines show the local versions even after a fetch.
    EXPECT_EQ(shown(15), expected(15, "quendalor v2.0.160812", white)); // not in the online list
    manager.listMode = onlineListMode;
    EXPECT_EQ(shown(15), expected(15, "quendalor aktuell", white));
    EXPECT_EQ(shown(35), expected(35, "tolvern   veraltet!", red));
    // Equal engine versions read as current; a greater server manager version marks quendalor as
    // out of date.
    manager.serverEngineVersion = 0x2002742C;
    manager.serverManagerVersion = 0x2002742D;
    EXPECT_EQ(shown(15), expected(15, "quendalor veraltet!", red));
    EXPECT_EQ(shown(35), expected(35, "tolvern   aktuell", white));
}

TEST(OnlineUpdateNames, PlainFileNamesAndVersionWords) {
    // Split literals keep a hex escape from absorbing the letters after it, such as the "e" after
    // \xE1.
    for (const char* bad : {"", "a/b", "a\\b", "c:d", "x\ty",
                            "\x7f"
                            "ok",
                            "-v", ".", "..", ".hidden", "a..b"})
        EXPECT_FALSE(isPlainName(bad)) << bad;
    // Bytes above 0x7F are accepted; only the listed separators, control bytes, a leading '-' or
    // '.', and ".." are rejected.
    for (const char* good : {"klondike", "a-b", "a.b",
                             "Gr\x94\xE1"
                             "e"})
        EXPECT_TRUE(isPlainName(good)) << good;
    // Offset 8 skips "VERSION "; an empty string yields 0.
    EXPECT_EQ(versionWordAt("VERSION 2.0.160812", 8), 0x2002742Cu);
    EXPECT_EQ(versionWordAt("2.1.000003<br>", 0), 0x20100003u);
    EXPECT_EQ(versionWordAt("", 0), 0u);
}

} // namespace

namespace {

// The details view downloads golf.xml again, so the log shows two requests for it. A screenshot is
// taken at 100 ms, and the key at 200 ms leaves the view.
TEST_F(OnlineUpdateTest, TheOnlineDetailsViewShowsTheServersDescription) {
    servePlain();
    fetch();
    ASSERT_EQ(online().size(), 2u);
    manager.listMode = onlineListMode;
    const std::string shot = (folder / "view.bmp").string();
    script("100 screenshot " + shot + "\n200 key x\n");
    EXPECT_EQ(showDetails(manager.onlineEntries[0]), 0);
    EXPECT_EQ(requests("golf.xml"), 2); // fetched again for the view
    plat::Image view = plat::createImage(800, 600);
    ASSERT_TRUE(plat::loadBmp(shot, view));
    // A white pixel at x 180 and a black one at x 190 show the table frame drawn from the served
    // description.
    EXPECT_EQ(plat::imagePixel(view, 180, 100), 0xFFFFFFu); // the frame of its 30 x 20 table
    EXPECT_EQ(plat::imagePixel(view, 190, 100), 0x000000u);
    EXPECT_EQ(plat::imagePixel(view, 570, 560), 0xFFFFFFu); // "starten": the patience is installed
}

} // namespace
