// The five audio calls over SDL2's own audio device: the samples are decoded once
// by libvorbisfile and mixed here. Sound is optional: without a device nothing
// sounds and the play calls answer 0.
//
// Opening a device takes a tenth of a second and more (most where there is no
// sound card and every driver is tried in turn), so it happens on a thread of its
// own once the window shows its first frame: the table never waits for sound, nor
// shares the processor with it, and a sound asked for before the device runs is
// simply not heard.
//
// A running device is fed silence for ever, which wakes the program dozens of
// times a second and keeps the sound server's output from suspending. So the same
// thread closes the device once nothing has played for a while, and opens it
// again for the next sound: the driver stays chosen, and the reopening takes
// milliseconds, after which the sound plays from its start.
//
// Handles: a sample is its index + 1 in the sample list; a channel is its index + 1
// in the channel list. Each sample owns a fixed block of channels (its "max"), so
// that asking for a channel reuses a quiet one of that sample, or the one that
// started longest ago.
#include "audio.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "files.h"
#include "sdl_library.h"

namespace plat::mixer {
namespace {

constexpr int deviceFrequency = 44100;
constexpr int deviceChannels = 2;
constexpr int deviceFrames = 1024;
constexpr int maxChannels = 256; // all samples together
constexpr int maxChannelsPerSample = 64;
constexpr size_t maxSampleBytes = 16u << 20;                // the card sounds are some kilobytes
constexpr long longestSampleFrames = 60L * deviceFrequency; // card sounds are short; a huge file is cut
// Quiet callbacks after which the device is closed: about two seconds.
constexpr int quietCallbacksBeforeClose = 2 * deviceFrequency / deviceFrames;

struct Sample {
    std::string path;
    bool decoded = false;
    std::vector<float> frames; // interleaved stereo at the device's frequency
    int firstChannel = 0;
    int channels = 0;
};

struct Channel {
    int sample = -1;
    size_t position = 0; // the next frame to mix
    bool playing = false;
    float volume = 1.0f;
    float pan = 0.0f;
    unsigned long startedAt = 0; // the number of the play call that started it
};

// The device as the keeper thread has it; the play calls and the mixing ask it
// to change.
enum class Device { Closed, Open, Closing, Opening };

struct Audio {
    std::mutex lock; // the device's mixing thread takes it too
    bool started = false;
    bool deviceRuns = false; // the first opening succeeded and the samples are decoded
    SDL_AudioDeviceID device = 0;
    Device state = Device::Closed;
    int quietCallbacks = 0;
    bool closeWanted = false; // by the mixing: nothing has played for a while
    bool openWanted = false;  // by a play call while the device is closed
    bool ending = false;
    std::condition_variable keeperWork;
    std::thread opener;
    std::vector<Sample> samples;
    std::vector<Channel> channels;
    unsigned long plays = 0;
};

// Never freed: the device may mix until the very end of the process.
Audio& audio = *new Audio;

// libvorbisfile is opened with the device, on its thread: a start without sound,
// and every informational call, loads none of it.
struct Vorbis {
    decltype(&::ov_open_callbacks) ov_open_callbacks = nullptr;
    decltype(&::ov_info) ov_info = nullptr;
    decltype(&::ov_read_float) ov_read_float = nullptr;
    decltype(&::ov_clear) ov_clear = nullptr;
};

const Vorbis* vorbis() {
    static const Vorbis loaded = [] {
        Vorbis v;
        void* library = dlopen("libvorbisfile.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            SDL_Log("no sound: %s", dlerror());
            return v;
        }
        v.ov_open_callbacks =
            reinterpret_cast<decltype(v.ov_open_callbacks)>(dlsym(library, "ov_open_callbacks"));
        v.ov_info = reinterpret_cast<decltype(v.ov_info)>(dlsym(library, "ov_info"));
        v.ov_read_float = reinterpret_cast<decltype(v.ov_read_float)>(dlsym(library, "ov_read_float"));
        v.ov_clear = reinterpret_cast<decltype(v.ov_clear)>(dlsym(library, "ov_clear"));
        return v;
    }();
    bool complete = loaded.ov_open_callbacks && loaded.ov_info && loaded.ov_read_float && loaded.ov_clear;
    return complete ? &loaded : nullptr;
}

// A sample file read whole, for the decoder to read from memory.
struct MemoryFile {
    std::string bytes;
    size_t at = 0;
};

size_t readMemory(void* out, size_t size, size_t count, void* source) {
    MemoryFile& f = *static_cast<MemoryFile*>(source);
    size_t wanted = size == 0 ? 0 : std::min(count, (f.bytes.size() - f.at) / size);
    std::copy_n(f.bytes.data() + f.at, wanted * size, static_cast<char*>(out));
    f.at += wanted * size;
    return wanted;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) {
    MemoryFile& f = *static_cast<MemoryFile*>(source);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? ogg_int64_t(f.at)
                                            : ogg_int64_t(f.bytes.size());
    ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(f.bytes.size())) return -1;
    f.at = size_t(to);
    return 0;
}

long tellMemory(void* source) {
    return long(static_cast<MemoryFile*>(source)->at);
}

// Decodes an Ogg Vorbis file into stereo frames at the device's frequency; empty
// when the file is no Vorbis stream. It is read whole and bounded first: a FIFO or
// a device in the sample's place gives silence, not a decoder that waits or never ends.
std::vector<float> decode(const std::string& path) {
    const Vorbis* v = vorbis();
    if (!v) return {};
    MemoryFile memory;
    if (!plat::readBinaryFile(path, memory.bytes, maxSampleBytes)) return {};
    OggVorbis_File file;
    ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
    if (v->ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0) return {};
    std::vector<float> frames;
    vorbis_info* info = v->ov_info(&file, -1);
    SDL_AudioStream* stream = info ? SDL_NewAudioStream(AUDIO_F32SYS, Uint8(info->channels), int(info->rate),
                                                        AUDIO_F32SYS, deviceChannels, deviceFrequency)
                                   : nullptr;
    if (stream) {
        int channels = info->channels;
        long inputLimit = longestSampleFrames * info->rate / deviceFrequency;
        std::vector<float> interleaved;
        float** pcm = nullptr;
        int section = 0;
        long read = 0;
        long total = 0;
        while (total < inputLimit && (read = v->ov_read_float(&file, &pcm, 4096, &section)) > 0) {
            vorbis_info* now = v->ov_info(&file, section);
            if (!now || now->channels != channels || now->rate != info->rate) break; // a chained stream
            interleaved.resize(size_t(read) * size_t(channels));
            for (long i = 0; i < read; ++i)
                for (int c = 0; c < channels; ++c) interleaved[size_t(i * channels + c)] = pcm[c][i];
            SDL_AudioStreamPut(stream, interleaved.data(), int(interleaved.size() * sizeof(float)));
            total += read;
        }
        SDL_AudioStreamFlush(stream);
        int bytes = SDL_AudioStreamAvailable(stream);
        frames.resize(size_t(bytes) / sizeof(float));
        int got = SDL_AudioStreamGet(stream, frames.data(), bytes);
        frames.resize(got > 0 ? size_t(got) / sizeof(float) : 0);
        SDL_FreeAudioStream(stream);
    }
    v->ov_clear(&file);
    return frames;
}

// The device's mixing thread: every playing channel adds its frames.
void mix(void*, Uint8* stream, int bytes) {
    auto* out = reinterpret_cast<float*>(stream);
    size_t count = size_t(bytes) / sizeof(float);
    std::fill(out, out + count, 0.0f);
    std::lock_guard<std::mutex> hold(audio.lock);
    for (Channel& channel : audio.channels) {
        if (!channel.playing) continue;
        const std::vector<float>& frames = audio.samples[size_t(channel.sample)].frames;
        float left = channel.volume * std::min(1.0f, 1.0f - channel.pan);
        float right = channel.volume * std::min(1.0f, 1.0f + channel.pan);
        size_t from = channel.position * deviceChannels;
        size_t n = std::min(count, frames.size() - std::min(from, frames.size()));
        for (size_t i = 0; i + 1 < n; i += 2) {
            out[i] += frames[from + i] * left;
            out[i + 1] += frames[from + i + 1] * right;
        }
        channel.position += n / deviceChannels;
        if (channel.position * deviceChannels >= frames.size()) channel.playing = false;
    }
    for (size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    bool quiet = std::none_of(audio.channels.begin(), audio.channels.end(),
                              [](const Channel& channel) { return channel.playing; });
    audio.quietCallbacks = quiet ? audio.quietCallbacks + 1 : 0;
    if (audio.quietCallbacks == quietCallbacksBeforeClose) {
        audio.closeWanted = true;
        audio.keeperWork.notify_one();
    }
}

// Decodes the samples loaded so far, one at a time without holding the lock, and
// tells the play calls that the device runs once none is left.
void decodeWaitingSamples() {
    for (;;) {
        std::string path;
        size_t index = 0;
        {
            std::lock_guard<std::mutex> hold(audio.lock);
            auto waiting = std::find_if(audio.samples.begin(), audio.samples.end(),
                                        [](const Sample& sample) { return !sample.decoded; });
            if (waiting == audio.samples.end()) {
                audio.deviceRuns = true;
                return;
            }
            path = waiting->path;
            index = size_t(waiting - audio.samples.begin());
        }
        std::vector<float> frames = decode(path);
        std::lock_guard<std::mutex> hold(audio.lock);
        audio.samples[index].frames = std::move(frames);
        audio.samples[index].decoded = true;
    }
}

SDL_AudioDeviceID openRunningDevice() {
    SDL_AudioSpec wanted{};
    wanted.freq = deviceFrequency;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = deviceChannels;
    wanted.samples = deviceFrames;
    wanted.callback = mix;
    SDL_AudioSpec obtained{};
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) SDL_Log("no sound: %s", SDL_GetError());
    return device;
}

// A device opens paused; the mixing starts once it is the open one.
void startDevice(SDL_AudioDeviceID device) {
    {
        std::lock_guard<std::mutex> hold(audio.lock);
        audio.device = device;
        audio.state = Device::Open;
        audio.quietCallbacks = 0;
        audio.closeWanted = false;
        audio.openWanted = false; // what asked for it will be heard now
    }
    SDL_PauseAudioDevice(device, 0);
}

bool openFirstDevice() {
    if (!plat::loadSdl()) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_Log("no sound: %s", SDL_GetError());
        return false;
    }
    SDL_AudioDeviceID device = openRunningDevice();
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO); // its device watch would wake the program ten times a second
        return false;
    }
    decodeWaitingSamples();
    startDevice(device);
    return true;
}

// The device closes when the mixing has been quiet for a while and opens again
// when a sound is asked for; the device is never closed or opened under the
// lock, since closing waits for the mixing, which takes it.
void keepDevice() {
    if (!openFirstDevice()) return;
    std::unique_lock<std::mutex> hold(audio.lock);
    for (;;) {
        audio.keeperWork.wait(hold, [] {
            return audio.ending || (audio.state == Device::Open && audio.closeWanted) ||
                   (audio.state == Device::Closed && audio.openWanted);
        });
        if (audio.ending) return;
        if (audio.state == Device::Open) {
            audio.state = Device::Closing;
            audio.closeWanted = false;
            SDL_AudioDeviceID device = std::exchange(audio.device, 0);
            hold.unlock();
            SDL_CloseAudioDevice(device);
            hold.lock();
            audio.state = Device::Closed;
            continue;
        }
        audio.state = Device::Opening;
        audio.openWanted = false;
        hold.unlock();
        SDL_AudioDeviceID device = openRunningDevice();
        if (device != 0) {
            startDevice(device);
            hold.lock();
            continue;
        }
        hold.lock();
        audio.state = Device::Closed;
        for (Channel& channel : audio.channels) channel.playing = false; // nothing to hear them on
    }
}

// At exit the keeper is stopped and the device closed, before SDL itself stops.
void closeDevice() {
    {
        std::lock_guard<std::mutex> hold(audio.lock);
        audio.ending = true;
        audio.keeperWork.notify_one();
    }
    if (audio.opener.joinable()) audio.opener.join();
    if (audio.device != 0) SDL_CloseAudioDevice(audio.device);
    audio.device = 0;
}

void startOpener() {
    audio.opener = std::thread(keepDevice);
    std::atexit(closeDevice);
}

// The channel index of a channel handle whose sample can be heard, or -1.
int playableChannel(DWORD handle) {
    if (handle == 0 || handle > audio.channels.size()) return -1;
    return int(handle - 1);
}

} // namespace
} // namespace plat::mixer

using namespace plat::mixer;

// SDL is needed only once the window has shown a frame, when it is loaded and its
// start prepared: the start of sound neither loads it nor waits for its load.
BOOL BASS_Init(int, DWORD, DWORD, void*, void*) {
    if (audio.started) return 1;
    audio.started = true;
    plat::backend::afterFirstFrame(startOpener);
    return 1;
}

HSAMPLE BASS_SampleLoad(BOOL mem, const char* file, uint64_t, DWORD, DWORD max, DWORD) {
    if (!audio.started || mem || !file) return 0;
    std::string path = plat::nativePath(file);
    // Only a readable regular file can be a sample: a FIFO, a device or a folder
    // in its place is silence at once.
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || access(path.c_str(), R_OK) != 0)
        return 0;
    int wanted = std::clamp(int(std::min<DWORD>(max, maxChannelsPerSample)), 1, maxChannelsPerSample);
    std::unique_lock<std::mutex> hold(audio.lock);
    int firstChannel = int(audio.channels.size());
    if (firstChannel + wanted > maxChannels) return 0;
    int index = int(audio.samples.size());
    audio.samples.push_back(Sample{path, false, {}, firstChannel, wanted});
    audio.channels.resize(size_t(firstChannel + wanted), Channel{index});
    if (audio.deviceRuns) { // a late sample is decoded here and now
        hold.unlock();
        std::vector<float> frames = decode(path);
        hold.lock();
        audio.samples[size_t(index)].frames = std::move(frames);
        audio.samples[size_t(index)].decoded = true;
    }
    return HSAMPLE(index + 1);
}

HCHANNEL BASS_SampleGetChannel(HSAMPLE handle, BOOL onlyNew) {
    std::lock_guard<std::mutex> hold(audio.lock);
    if (handle == 0 || handle > audio.samples.size()) return 0;
    const Sample& sample = audio.samples[handle - 1];
    int chosen = -1;
    for (int channel = sample.firstChannel; channel < sample.firstChannel + sample.channels; ++channel) {
        if (!audio.channels[size_t(channel)].playing) return HCHANNEL(channel + 1);
        if (chosen < 0 ||
            audio.channels[size_t(channel)].startedAt < audio.channels[size_t(chosen)].startedAt)
            chosen = channel;
    }
    if (onlyNew) return 0;
    audio.channels[size_t(chosen)].playing = false;
    return HCHANNEL(chosen + 1);
}

BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value) {
    std::lock_guard<std::mutex> hold(audio.lock);
    int index = playableChannel(handle);
    if (index < 0) return 0;
    Channel& channel = audio.channels[size_t(index)];
    if (attrib == BASS_ATTRIB_VOL) {
        channel.volume = std::clamp(value, 0.0f, 1.0f);
        return 1;
    }
    if (attrib == BASS_ATTRIB_PAN) {
        channel.pan = std::clamp(value, -1.0f, 1.0f);
        return 1;
    }
    return 0;
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
    std::lock_guard<std::mutex> hold(audio.lock);
    int index = playableChannel(handle);
    if (index < 0 || !audio.deviceRuns) return 0;
    Channel& channel = audio.channels[size_t(index)];
    if (audio.samples[size_t(channel.sample)].frames.empty()) return 0;
    if (channel.playing && !restart) return 1;
    channel.position = 0;
    channel.playing = true;
    channel.startedAt = ++audio.plays;
    audio.quietCallbacks = 0;
    audio.closeWanted = false;
    if (audio.state != Device::Open && audio.state != Device::Opening) {
        audio.openWanted = true;
        audio.keeperWork.notify_one();
    }
    return 1;
}
