#include "sockets.h"

namespace plat {

// POSIX sockets need no start-up. A test build defines SOCKETS_START_FAILS to
// exercise the programs' path for a socket layer that cannot start.
bool startSockets() {
#ifdef SOCKETS_START_FAILS
    return false;
#else
    return true;
#endif
}

void stopSockets() {}

} // namespace plat
