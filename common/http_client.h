// HTTP/1.0 GET and POST over IPv4, and the socket start-up both programs run
// before their main routine.
#pragma once
#include <string>

// Starts the socket layer; on failure prints "Error: WSAStartup failed" and ends
// the program with exit code 1. Registers stopSockets to run at exit.
void startSockets();
void stopSockets();

// The response (headers and body) or one of the client's English error texts.
std::string httpGet(const std::string& host, const std::string& path);
std::string httpPost(const std::string& host, const std::string& path, const std::string& data);
