// Built with SOCKETS_START_FAILS: the start-up must report and end the program.
#include <cstdio>

#include "http_client.h"

int main() {
    startSockets();
    std::printf("started\n");
    return 0;
}
