// HTTP/1.0 GET and POST over IPv4, and the socket start-up both programs run
// before their main routine.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Starts the socket layer; on failure prints "Error: WSAStartup failed" and ends
// the program with exit code 1. Registers stopSockets to run at exit.
void startSockets();
void stopSockets();

// The response (status line, headers and body as received) or one of the
// client's English error texts. Port 80. extra is "" or complete header lines,
// each ending in CR LF.
std::string httpGet(const std::string& host, const std::string& path, const std::string& extra = "");
std::string httpPost(const std::string& host, const std::string& path, const std::string& body,
                     const std::string& extra = "");

// The parts behind httpGet and httpPost, open for tests.
std::string httpGetRequest(const std::string& host, const std::string& path, const std::string& extra);
std::string httpPostRequest(const std::string& host, const std::string& path, const std::string& body,
                            const std::string& extra);
// One request to host:port: connect, send, receive until the server closes. A
// connect or receive that makes no progress for timeoutMs gives up, and the
// answer is cut when totalMs have passed since the request began.
constexpr int httpTotalMs = 30000;
std::string httpExchange(const std::string& host, uint16_t port, const std::string& request, int timeoutMs,
                         int totalMs = httpTotalMs);
// A single send of the whole request; a peer that has gone gives false, no signal.
bool sendRequest(int socket, const std::string& request);

constexpr uint16_t httpPort = 80;
constexpr int httpTimeoutMs = 15000;
constexpr size_t httpReceiveChunk = 16384;
constexpr size_t httpResponseCap = 32u << 20;
