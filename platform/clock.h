#pragma once

namespace plat {

// ms = -1 waits until a key is pressed; other ms <= 0 do not pause; 100 ms or
// more ends early when a key is pressed or already waiting. The key stays queued.
void sleepMs(int ms);
// Seconds since the Unix epoch with their fraction (virtual in the memory backend).
double clockSeconds();

} // namespace plat
