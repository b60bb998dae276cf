/*
 * Builds HTTP/1.0 requests as text and runs one exchange over an IPv4 TCP socket. The exchange
 * resolves the host, connects within a time limit, sets send and receive timeouts, sends once,
 * then reads until the server closes or a limit ends it. httpGet and httpPost pass port 80, the 15
 * s timeout and the 30 s total. Failures come back as short English texts in place of the
 * response.
 */
#include "http_client.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "screen.h"

namespace {

const std::string crlf = "\r\n";

bool resolve(const std::string& host, in_addr& address) {
    // A dotted IPv4 address is used as it stands; anything else goes through a name lookup, and
    // only the first IPv4 address of that lookup is used.
    address.s_addr = inet_addr(host.c_str());
    if (address.s_addr != INADDR_NONE) return true;
    hostent* entry = gethostbyname(host.c_str());
    if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list || !entry->h_addr_list[0]) return false;
    std::memcpy(&address, entry->h_addr_list[0], sizeof address);
    return true;
}

// A connect that waits at most timeoutMs; the socket is blocking again afterwards.
bool connectWithin(int fd, const sockaddr_in& target, int timeoutMs) {
    const int flags = fcntl(fd, F_GETFL, 0);
    // Non-blocking makes connect return at once with EINPROGRESS, so poll can bound the wait; the
    // old flags are restored afterwards on every path.
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int result = connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    if (result != 0 && errno == EINPROGRESS) {
        pollfd waiting{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        result = -1;
        // Becoming writable within the limit is not enough: SO_ERROR must also be 0, since a
        // failed connect ends the wait as well.
        if (poll(&waiting, 1, timeoutMs) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
            error == 0)
            result = 0;
    }
    fcntl(fd, F_SETFL, flags);
    return result == 0;
}

void setReceiveTimeout(int fd, int timeoutMs) {
    // For example, 2500 ms gives 2 s and 500000 us.
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

// Until the server closes, an error, a receive that times out, the cap or the
// deadline: a server that sends a byte now and then never holds the program
// past the deadline. Each chunk counts up to its first zero byte.
std::string receiveAll(int fd, int timeoutMs, std::chrono::steady_clock::time_point deadline) {
    std::string response;
    char chunk[httpReceiveChunk];
    while (response.size() < httpResponseCap) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd waiting{fd, POLLIN, 0};
        // Each wait is the smaller of timeoutMs and the time left. For example, 3 s before the
        // deadline the poll waits 3 s, not 15.
        if (poll(&waiting, 1, int(std::min<long long>(left.count(), timeoutMs))) != 1) break;
        const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0) break;
        // Bytes after a zero byte in a chunk are dropped, and the last append is cut so that the
        // response never exceeds the cap.
        size_t text = strnlen(chunk, static_cast<size_t>(got));
        response.append(chunk, std::min(text, httpResponseCap - response.size()));
    }
    return response;
}

} // namespace

std::string httpGetRequest(const std::string& host, const std::string& path, const std::string& extra) {
    // With extra "" the request ends in the blank line that closes the headers.
    return "GET /" + path + " HTTP/1.0" + crlf + "Host: " + host + crlf + "Connection: close" + crlf + extra +
           crlf;
}

std::string httpPostRequest(const std::string& host, const std::string& path, const std::string& body,
                            const std::string& extra) {
    return "POST /" + path + " HTTP/1.0" + crlf + "Host: " + host + crlf +
           "Content-Type: application/x-www-form-urlencoded" + crlf +
           "Content-Length: " + std::to_string(body.size()) + crlf + "Connection: close" + crlf + extra +
           crlf + body + crlf;
}

bool sendRequest(int socket, const std::string& request) {
    // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE; a partial send still
    // counts as success.
    return send(socket, request.data(), request.size(), MSG_NOSIGNAL) >= 0;
}

std::string httpExchange(const std::string& host, uint16_t port, const std::string& request, int timeoutMs,
                         int totalMs) {
    // The request blocks the program; show what was drawn before it.
    plat::presentIfChanged();
    // The deadline is taken before resolving, so lookup and connect time count against totalMs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(totalMs);
    in_addr address{};
    if (!resolve(host, address)) return "IP couldn't be resolved!";
    const int fd = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (fd < 0) return "Socket couldn't be opened.";
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr = address;
    if (!connectWithin(fd, target, timeoutMs)) {
        close(fd);
        return "Couldn't connect to host";
    }
    setReceiveTimeout(fd, timeoutMs);
    if (!sendRequest(fd, request)) {
        close(fd);
        return "Couldn't send request";
    }
    std::string response = receiveAll(fd, timeoutMs, deadline);
    shutdown(fd, SHUT_RDWR);
    close(fd);
    return response;
}

std::string httpGet(const std::string& host, const std::string& path, const std::string& extra) {
    return httpExchange(host, httpPort, httpGetRequest(host, path, extra), httpTimeoutMs);
}

std::string httpPost(const std::string& host, const std::string& path, const std::string& body,
                     const std::string& extra) {
    return httpExchange(host, httpPort, httpPostRequest(host, path, body, extra), httpTimeoutMs);
}
