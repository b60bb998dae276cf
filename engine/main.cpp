/*
 * Starts the socket layer, then hands argv[1..] to runEngine.
 */
#include <string>
#include <vector>

#include "http_client.h"
#include "main_loop.h"

int main(int argc, char** argv) {
    startSockets();
    runEngine(std::vector<std::string>(argv + 1, argv + argc));
}
