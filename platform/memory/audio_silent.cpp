// The headless programs have no audio device: BASS_Init fails and nothing plays.
// What would have played is noted, so that tests can tell which sample a
// program chose once they switch its sound on themselves.
#include <vector>

#include "audio.h"
#include "memory_backend.h"

namespace {
std::vector<uint32_t> played;
}

std::vector<uint32_t>& plat::memory::playedSamples() {
    return played;
}

BOOL BASS_Init(int, DWORD, DWORD, void*, void*) {
    return 0;
}
HSAMPLE BASS_SampleLoad(BOOL, const char*, uint64_t, DWORD, DWORD, DWORD) {
    return 0;
}
HCHANNEL BASS_SampleGetChannel(HSAMPLE sample, BOOL) {
    return sample; // one channel per sample is all a silent device needs
}
BOOL BASS_ChannelSetAttribute(DWORD, DWORD, float) {
    return 0;
}
BOOL BASS_ChannelPlay(DWORD channel, BOOL) {
    played.push_back(channel);
    return 0;
}
