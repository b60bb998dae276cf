#include <cstdio>
#include <cstdlib>

#include "http_client.h"
#include "sockets.h"
#include "termination.h"

// Both programs start the run-time here first, so this is where they learn to
// survive a closed pipe and to end cleanly on a termination signal.
void startSockets() {
    plat::startSignalHandling();
    if (!plat::startSockets()) {
        std::fprintf(stderr, "Error: WSAStartup failed\n");
        std::exit(1);
    }
    std::atexit(stopSockets);
}

void stopSockets() {
    plat::stopSockets();
}
