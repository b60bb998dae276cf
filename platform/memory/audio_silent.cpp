// The headless programs have no audio device: BASS_Init fails and nothing plays.
#include "audio.h"

BOOL BASS_Init(int, DWORD, DWORD, void*, void*) {
    return 0;
}
HSAMPLE BASS_SampleLoad(BOOL, const char*, uint64_t, DWORD, DWORD, DWORD) {
    return 0;
}
HCHANNEL BASS_SampleGetChannel(HSAMPLE, BOOL) {
    return 0;
}
BOOL BASS_ChannelSetAttribute(DWORD, DWORD, float) {
    return 0;
}
BOOL BASS_ChannelPlay(DWORD, BOOL) {
    return 0;
}
