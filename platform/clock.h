#pragma once

namespace plat {

// ms = -1 waits until a key is pressed; other ms <= 0 do not pause; 100 ms or
// more ends early when a key is pressed or already waiting. The key stays queued.
void sleepMs(int ms);
// The pause between two idle rounds of a main loop: sleepMs(ms) while anything
// happened lately; once no input of any kind has come for a while, it waits for
// the next input instead (up to longestIdleWaitMs), and that input ends it at
// once. Only a loop that does nothing without input may pause this way.
void idlePause(int ms);
constexpr double quietSecondsBeforeIdleWait = 0.5;
// The pause of a round that reads only the mouse and the keys and draws only
// what they change, such as a drag or a wait for a release: its readings stay
// the same until input arrives, so the pause of ms lasts until then (up to
// longestIdleWaitMs) and costs nothing while the player holds still. A press
// not yet reported, or a waiting key, makes it a plain sleepMs(ms).
void inputRoundPause(int ms);
constexpr int longestIdleWaitMs = 10000;
// Seconds since the Unix epoch with their fraction (virtual in the memory backend).
double clockSeconds();

} // namespace plat
