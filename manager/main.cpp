/*
 * Starts the sockets, then hands everything to runManager, which never returns.
 */
#include "http_client.h"
#include "manager_main.h"

int main() {
    startSockets();
    runManager();
}
