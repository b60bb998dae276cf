#include <cstdio>
#include <cstdlib>

#include "http_client.h"
#include "sockets.h"

void startSockets() {
    if (!plat::startSockets()) {
        std::fprintf(stderr, "Error: WSAStartup failed\n");
        std::exit(1);
    }
    std::atexit(stopSockets);
}

void stopSockets() {
    plat::stopSockets();
}
