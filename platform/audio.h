// The five audio calls the engine makes, over SDL2 audio with our own mixer. No device: silence.
#pragma once
#include <cstdint>

using DWORD = uint32_t;
using HSAMPLE = uint32_t;
using HCHANNEL = uint32_t;
using BOOL = int;

constexpr DWORD BASS_ATTRIB_VOL = 2;
constexpr DWORD BASS_ATTRIB_PAN = 3;

BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* win, void* clsid);
HSAMPLE BASS_SampleLoad(BOOL mem, const char* file, uint64_t offset, DWORD length, DWORD max, DWORD flags);
HCHANNEL BASS_SampleGetChannel(HSAMPLE handle, BOOL onlyNew);
BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value);
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
