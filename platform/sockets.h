// TCP over POSIX sockets, IPv4 only. startSockets/stopSockets bracket both programs.
#pragma once
#include <string>

namespace plat {

bool startSockets(); // false when the socket layer cannot start
void stopSockets();

} // namespace plat
