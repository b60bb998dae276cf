// The five audio calls over SDL2_mixer. Sound is optional: without a device every
// call answers 0 and nothing plays.
//
// Handles: a sample is its index + 1 in the sample list; a channel is its mixer
// channel + 1. Each sample owns a fixed block of mixer channels (its "max"), so
// that asking for a channel reuses a quiet one of that sample, or the one that
// started longest ago.
#include "audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files.h"
#include "sdl_start.h"

namespace {

constexpr int mixerFrequency = 44100;
constexpr int mixerChunkSize = 1024;
constexpr int maxMixerChannels = 256; // all samples together
constexpr int maxChannelsPerSample = 64;
constexpr size_t maxSampleBytes = 16u << 20; // the card sounds are some kilobytes

struct Sample {
    Mix_Chunk* chunk = nullptr;
    int firstChannel = 0;
    int channels = 0;
};

struct Channel {
    int sample = -1;             // index into the sample list
    unsigned long startedAt = 0; // the number of the play call that started it
};

struct Audio {
    bool open = false;
    std::vector<Sample> samples;
    std::vector<Channel> channels; // one per mixer channel
    unsigned long plays = 0;
};

Audio audio;

void shutDown() {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The mixer channel of a channel handle, or -1.
int mixerChannel(DWORD handle) {
    if (!audio.open || handle == 0 || handle > audio.channels.size()) return -1;
    int channel = int(handle - 1);
    return audio.channels[channel].sample >= 0 ? channel : -1;
}

} // namespace

BOOL BASS_Init(int, DWORD freq, DWORD, void*, void*) {
    if (audio.open) return 1;
    plat::sdl::prepareSdlStart();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    int frequency = freq >= 8000 && freq <= 192000 ? int(freq) : mixerFrequency;
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0 ||
        Mix_OpenAudio(frequency, MIX_DEFAULT_FORMAT, 2, mixerChunkSize) != 0) {
        SDL_Log("no sound: %s", Mix_GetError());
        shutDown();
        return 0;
    }
    Mix_AllocateChannels(0);
    audio.open = true;
    return 1;
}

HSAMPLE BASS_SampleLoad(BOOL mem, const char* file, uint64_t, DWORD, DWORD max, DWORD) {
    if (!audio.open || mem || !file) return 0;
    int wanted = std::clamp(int(std::min<DWORD>(max, maxChannelsPerSample)), 1, maxChannelsPerSample);
    int firstChannel = int(audio.channels.size());
    if (firstChannel + wanted > maxMixerChannels) return 0;
    // Read whole and bounded first: a FIFO or a device in the sample's place
    // must give silence, not a start that waits or a decoder that never ends.
    std::string bytes;
    if (!plat::readBinaryFile(file, bytes, maxSampleBytes)) return 0;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    if (!chunk) return 0;
    audio.samples.push_back(Sample{chunk, firstChannel, wanted});
    audio.channels.resize(size_t(firstChannel + wanted), Channel{int(audio.samples.size() - 1), 0});
    Mix_AllocateChannels(int(audio.channels.size()));
    return HSAMPLE(audio.samples.size());
}

HCHANNEL BASS_SampleGetChannel(HSAMPLE handle, BOOL onlyNew) {
    if (!audio.open || handle == 0 || handle > audio.samples.size()) return 0;
    const Sample& sample = audio.samples[handle - 1];
    int chosen = -1;
    for (int channel = sample.firstChannel; channel < sample.firstChannel + sample.channels; ++channel) {
        if (!Mix_Playing(channel)) return HCHANNEL(channel + 1);
        if (chosen < 0 || audio.channels[channel].startedAt < audio.channels[chosen].startedAt)
            chosen = channel;
    }
    if (onlyNew) return 0;
    Mix_HaltChannel(chosen);
    return HCHANNEL(chosen + 1);
}

BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value) {
    int channel = mixerChannel(handle);
    if (channel < 0) return 0;
    if (attrib == BASS_ATTRIB_VOL) {
        Mix_Volume(channel, int(std::clamp(value, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
        return 1;
    }
    if (attrib == BASS_ATTRIB_PAN) {
        float pan = std::clamp(value, -1.0f, 1.0f);
        auto left = Uint8(255 * std::min(1.0f, 1.0f - pan) + 0.5f);
        auto right = Uint8(255 * std::min(1.0f, 1.0f + pan) + 0.5f);
        return Mix_SetPanning(channel, left, right) != 0;
    }
    return 0;
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
    int channel = mixerChannel(handle);
    if (channel < 0) return 0;
    if (Mix_Playing(channel) && !restart) return 1;
    const Sample& sample = audio.samples[size_t(audio.channels[channel].sample)];
    if (Mix_PlayChannel(channel, sample.chunk, 0) < 0) return 0;
    audio.channels[channel].startedAt = ++audio.plays;
    return 1;
}
