/*
 * Tests the HTTP client against a python server started for each test and against raw loopback
 * sockets. TestServer forks python3 on the server script in a given mode, reads the port the
 * server prints as its first line, and afterwards returns the bytes the server recorded in a
 * temporary file. The request builders are compared byte for byte. httpExchange is checked for
 * whole, chunked, empty, capped, timed-out, refused and reset exchanges, where an error text comes
 * back in place of a response.
 */
#include "http_client.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The client's wait for a peer that makes no progress, where the wait itself is
// not under test: an upper bound that only a hang reaches, on however busy a machine.
constexpr int hangMs = 60000;

const std::string serverScript = std::string(FIXTURE_DIR) + "/../common/http_test_server.py";

// Cycles through the bytes 1 to 250 and never produces a zero byte. For example, i = 249 gives 250
// and i = 250 gives 1 again.
std::string pattern(size_t size) {
    std::string bytes;
    for (size_t i = 0; i < size; ++i) bytes += static_cast<char>(i % 250 + 1);
    return bytes;
}

// The python server of this folder, serving one connection on 127.0.0.1.
class TestServer {
  public:
    // The record's name carries the pid and the mode, and any old record is removed first so that
    // it cannot be read back. If pipe fails, or the child dies before printing, the line stays
    // empty and port_ stays 0, which each test checks. _exit(127) ends a child whose exec failed
    // without running the parent's cleanup.
    explicit TestServer(const std::string& mode, int port = 0) {
        record_ = (std::filesystem::temp_directory_path() /
                   ("http_record_" + std::to_string(getpid()) + "_" + mode + ".bin"))
                      .string();
        std::remove(record_.c_str());
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            const std::string portText = std::to_string(port);
            execlp("python3", "python3", serverScript.c_str(), mode.c_str(), record_.c_str(),
                   portText.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        port_ = line.empty() ? 0 : std::stoi(line);
    }
    // Sends SIGTERM and then reaps the child so that no zombie is left. After received() the pid
    // is -1, so a server that has already finished is neither signalled nor waited on twice.
    ~TestServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::remove(record_.c_str());
    }
    uint16_t port() const { return static_cast<uint16_t>(port_); }
    // What the server received, once it has finished its connection.
    std::string received() {
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        pid_ = -1;
        std::ifstream in(record_, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string record_;
};

// A port on which nothing listens.
uint16_t closedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

const std::string okResponse = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nHallo";

// The path gets a leading slash, so an empty path asks for "/". Extra headers come after
// "Connection: close" and before the blank line.
TEST(HttpRequest, GetBytes) {
    EXPECT_EQ(httpGetRequest("server", "a/b.xml", ""),
              "GET /a/b.xml HTTP/1.0\r\nHost: server\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(httpGetRequest("server", "", "X-A: 1\r\n"),
              "GET / HTTP/1.0\r\nHost: server\r\nConnection: close\r\nX-A: 1\r\n\r\n");
}

// Content-Length counts only the body (3 for "x=1"). A \r\n follows the body and is not counted,
// and an empty body still gets it.
TEST(HttpRequest, PostBytes) {
    EXPECT_EQ(httpPostRequest("h", "p.php", "x=1", ""),
              "POST /p.php HTTP/1.0\r\nHost: h\r\nContent-Type: application/x-www-form-urlencoded\r\n"
              "Content-Length: 3\r\nConnection: close\r\n\r\nx=1\r\n");
    EXPECT_EQ(httpPostRequest("h", "p", "", "X-B: 2\r\n"),
              "POST /p HTTP/1.0\r\nHost: h\r\nContent-Type: application/x-www-form-urlencoded\r\n"
              "Content-Length: 0\r\nConnection: close\r\nX-B: 2\r\n\r\n\r\n");
}

TEST(HttpClient, GetSendsExactlyTheRequestAndReturnsTheWholeResponse) {
    TestServer server("record");
    ASSERT_NE(server.port(), 0);
    EXPECT_EQ(httpExchange("127.0.0.1", server.port(), httpGetRequest("server", "a/b.xml", ""), hangMs),
              okResponse);
    EXPECT_EQ(server.received(), "GET /a/b.xml HTTP/1.0\r\nHost: server\r\nConnection: close\r\n\r\n");
}

TEST(HttpClient, PostSendsBodyAndTrailer) {
    TestServer server("record");
    ASSERT_NE(server.port(), 0);
    EXPECT_EQ(
        httpExchange("127.0.0.1", server.port(), httpPostRequest("localhost", "s.php", "x=1", ""), hangMs),
        okResponse);
    EXPECT_EQ(server.received(), "POST /s.php HTTP/1.0\r\nHost: localhost\r\n"
                                 "Content-Type: application/x-www-form-urlencoded\r\n"
                                 "Content-Length: 3\r\nConnection: close\r\n\r\nx=1\r\n");
}

TEST(HttpClient, HostNamesAreLookedUp) {
    TestServer server("record");
    ASSERT_NE(server.port(), 0);
    EXPECT_EQ(httpExchange("localhost", server.port(), httpGetRequest("localhost", "v", ""), hangMs),
              okResponse);
}

TEST(HttpClient, ResponseOverSeveralChunksArrivesWhole) {
    TestServer server("chunked");
    ASSERT_NE(server.port(), 0);
    EXPECT_EQ(httpExchange("127.0.0.1", server.port(), httpGetRequest("h", "x", ""), hangMs), pattern(40000));
}

TEST(HttpClient, ServerThatClosesWithoutAnswerGivesEmptyResponse) {
    TestServer server("empty");
    ASSERT_NE(server.port(), 0);
    EXPECT_EQ(httpExchange("127.0.0.1", server.port(), httpGetRequest("h", "x", ""), hangMs), "");
}

// The expected "ABEF" shows that the client keeps a chunk's bytes up to a zero byte and drops the
// rest of that chunk.
TEST(HttpClient, ZeroByteDropsTheRestOfItsChunk) {
    TestServer server("zero");
    ASSERT_NE(server.port(), 0);
    EXPECT_EQ(httpExchange("127.0.0.1", server.port(), httpGetRequest("h", "x", ""), hangMs), "ABEF");
}

// The response stops at exactly httpResponseCap bytes. Its last ten bytes equal the pattern's at
// the same offset, which shows that the first bytes were kept, in order.
TEST(HttpClient, ResponseIsCappedAt32MiB) {
    TestServer server("big");
    ASSERT_NE(server.port(), 0);
    const std::string response =
        httpExchange("127.0.0.1", server.port(), httpGetRequest("h", "x", ""), hangMs);
    ASSERT_EQ(response.size(), httpResponseCap);
    EXPECT_EQ(response.substr(httpResponseCap - 10), pattern(httpResponseCap).substr(httpResponseCap - 10));
}

// A server that sends nothing within 1000 ms gives the empty string, not an error text.
TEST(HttpClient, ServerThatNeverAnswersTimesOutWithWhatArrived) {
    TestServer server("silent");
    ASSERT_NE(server.port(), 0);
    EXPECT_EQ(httpExchange("127.0.0.1", server.port(), httpGetRequest("h", "x", ""), 1000), "");
}

// The 1500 ms bound ends the exchange, even though the 5000 ms wait for progress is never reached.
// The size being between 1 and 99 together with the pattern match shows that the bytes that
// arrived are returned in order.
TEST(HttpClient, AServerThatDripsIsCutAtTheDeadline) {
    TestServer server("drip");
    ASSERT_NE(server.port(), 0);
    // Every byte is progress, so only the deadline ends the wait.
    const std::string response =
        httpExchange("127.0.0.1", server.port(), httpGetRequest("h", "x", ""), 5000, 1500);
    EXPECT_GT(response.size(), 0u);
    EXPECT_LT(response.size(), 100u);
    EXPECT_EQ(response, pattern(response.size()));
}

// A refused connection returns an error text in place of a response, just as a failed name lookup
// does in UnknownHost.
TEST(HttpClient, RefusedConnection) {
    EXPECT_EQ(httpExchange("127.0.0.1", closedPort(), httpGetRequest("h", "x", ""), 1000),
              "Couldn't connect to host");
}

TEST(HttpClient, UnknownHost) {
    EXPECT_EQ(httpGet("nohost.invalid", "x"), "IP couldn't be resolved!");
}

// A listening socket on a free loopback port; address receives where it listens.
int loopbackListener(int backlog, sockaddr_in& address) {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    if (listen(listener, backlog) != 0) return -1;
    return listener;
}

// With a backlog of 0 and four non-blocking connects left unaccepted, the queue is full. The pause
// gives those handshakes time to settle, so the 500 ms wait runs out during connect and the client
// gives the same text as for a refused connection.
TEST(HttpClient, ConnectThatNeverCompletesTimesOut) {
    // A listener that never accepts, its queue filled: further handshakes stall.
    sockaddr_in address;
    int listener = loopbackListener(0, address);
    ASSERT_GE(listener, 0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(fd);
    }
    usleep(100000);
    EXPECT_EQ(httpExchange("127.0.0.1", ntohs(address.sin_port), httpGetRequest("h", "x", ""), 500),
              "Couldn't connect to host");
    for (int fd : fillers) close(fd);
    close(listener);
}

// Both answers are accepted because the reset may come during the send or after it. What the test
// proves is that the process survives, since a SIGPIPE left at its default would end the whole
// test run.
TEST(HttpClient, ServerThatResetsDoesNotKillTheClient) {
    TestServer server("reset");
    ASSERT_NE(server.port(), 0);
    // A body larger than the socket buffers keeps the send busy while the reset comes.
    const std::string response = httpExchange(
        "127.0.0.1", server.port(), httpPostRequest("h", "x", std::string(8 << 20, 'a'), ""), hangMs);
    EXPECT_TRUE(response == "Couldn't send request" || response == "") << response.substr(0, 40);
}

// SO_LINGER with a zero timeout makes close send a reset instead of an orderly close, and the
// pause lets that reset arrive. The && requires both sends to succeed for the expectation to fail.
TEST(HttpClient, SendToAPeerThatHasGoneFailsWithoutSignal) {
    sockaddr_in address;
    int listener = loopbackListener(1, address);
    ASSERT_GE(listener, 0);
    int client = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    int peer = accept(listener, nullptr, nullptr);
    linger reset{1, 0};
    setsockopt(peer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(peer);
    usleep(50000);
    // The first send meets the reset, the second a closed pipe.
    EXPECT_FALSE(sendRequest(client, "GET / HTTP/1.0\r\n\r\n") && sendRequest(client, "more"));
    close(client);
    close(listener);
}

// httpGet takes no port, so a server on port 80 checks the port it uses. When the server cannot
// take port 80, the test is skipped.
TEST(HttpClient, GetOnPort80) {
    TestServer server("record", 80);
    if (server.port() != 80) GTEST_SKIP() << "port 80 is not free";
    EXPECT_EQ(httpGet("127.0.0.1", "quendalor/version.php"), okResponse);
    EXPECT_EQ(server.received(), "GET /quendalor/version.php HTTP/1.0\r\nHost: 127.0.0.1\r\n"
                                 "Connection: close\r\n\r\n");
}

// The exclusive flock on a shared file keeps this test from taking port 80 while another process
// holds the same lock. Closing the descriptor gives the lock up.
TEST(HttpClient, PostOnPort80) {
    // Other tests serve on port 80 too; they take turns through this lock.
    const int turn = open("/tmp/quendalor_tests_port80.lock", O_CREAT | O_RDWR, 0666);
    if (turn >= 0) flock(turn, LOCK_EX);
    TestServer server("record", 80);
    if (server.port() != 80) GTEST_SKIP() << "port 80 is not free";
    EXPECT_EQ(httpPost("127.0.0.1", "a", "k=v&w=1"), okResponse);
    EXPECT_EQ(server.received(), "POST /a HTTP/1.0\r\nHost: 127.0.0.1\r\n"
                                 "Content-Type: application/x-www-form-urlencoded\r\n"
                                 "Content-Length: 7\r\nConnection: close\r\n\r\nk=v&w=1\r\n");
    if (turn >= 0) close(turn);
}

} // namespace
