// Sound is optional: without a device every play call answers 0 and nothing
// crashes; with one (SDL's dummy driver) samples load and play any number of
// times. The device is opened on a thread once the window has shown its first
// frame, so the tests open a window, show a frame and wait (with a bound only a
// hang reaches) for it to run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "audio.h"
#include "screen.h"
#include "x_display.h"

namespace {

// Runs body in a child process, so that a failed or crashed audio start cannot
// touch this process's state. Returns the child's exit code, or -1 for a crash.
int inChild(int (*body)()) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string makeSample() {
    std::string path =
        (std::filesystem::temp_directory_path() / ("sdl_audio_" + std::to_string(getpid()) + ".ogg"));
    std::string command = "sox -n -r 22050 -c 1 " + path + " synth 0.3 sine 440 2>/dev/null";
    return std::system(command.c_str()) == 0 ? path : "";
}

// Plays the sample's channel until the device runs (true) or 20 s have passed.
bool playsOnceTheDeviceRuns(HCHANNEL channel) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        if (BASS_ChannelPlay(channel, 0) != 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A window with its first frame shown, as the engine's dealt table.
bool showWindow() {
    if (!plat::openScreen(64, 48, 6)) return false;
    plat::waitVerticalRefresh();
    return true;
}

// Exit codes tell which call went wrong.
int withoutDevice() {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string path = makeSample();
    if (path.empty()) return 0;
    if (BASS_Init(-1, 44100, 1, nullptr, nullptr) == 0) return 10;
    HSAMPLE sample = BASS_SampleLoad(0, path.c_str(), 0, 0, 16, 0);
    std::filesystem::remove(path);
    if (sample == 0) return 11;
    if (!showWindow()) return 12;
    HCHANNEL channel = BASS_SampleGetChannel(sample, 0);
    // The device's start fails on its thread: plays stay silent, for a while and after.
    for (int i = 0; i < 100; ++i) {
        if (BASS_ChannelSetAttribute(channel, BASS_ATTRIB_VOL, 1.0f) == 0) return 13;
        if (BASS_ChannelPlay(channel, 0) != 0) return 14;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

// The window comes up only after the samples were loaded, as in the engine.
int samplePlaysAnyNumberOfTimes() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string path = makeSample();
    if (path.empty()) return 0;
    if (BASS_Init(-1, 44100, 1, nullptr, nullptr) == 0) return 10;
    HSAMPLE sample = BASS_SampleLoad(0, path.c_str(), 0, 0, 2, 0);
    if (sample == 0) return 11;
    if (BASS_ChannelPlay(BASS_SampleGetChannel(sample, 0), 0) != 0) return 12; // no device yet
    if (!plat::openScreen(64, 48, 6)) return 13;
    // Nor while the window waits for its first frame: the device opens after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (BASS_ChannelPlay(BASS_SampleGetChannel(sample, 0), 0) != 0) return 15;
    plat::waitVerticalRefresh();
    if (!playsOnceTheDeviceRuns(BASS_SampleGetChannel(sample, 0))) return 14;
    std::filesystem::remove(path); // decoded once, when the device came up
    std::vector<HCHANNEL> used;
    for (int i = 0; i < 5; ++i) {
        HCHANNEL channel = BASS_SampleGetChannel(sample, 0);
        if (channel == 0) return 20;
        if (BASS_ChannelSetAttribute(channel, BASS_ATTRIB_VOL, 1.0f) == 0) return 21;
        if (BASS_ChannelSetAttribute(channel, BASS_ATTRIB_PAN, 0.0f) == 0) return 22;
        if (BASS_ChannelPlay(channel, 1) == 0) return 23;
        used.push_back(channel);
    }
    // With room for two at once, the channels take turns: the oldest is reused.
    if (used[1] == used[0] || used[2] != used[0] || used[3] != used[1]) return 30;
    // Only new channels are wanted, but both play: none is given.
    if (BASS_SampleGetChannel(sample, 1) != 0) return 31;
    // A sample loaded while the device runs is decoded at once and plays.
    std::string late = makeSample();
    HSAMPLE second = BASS_SampleLoad(0, late.c_str(), 0, 0, 1, 0);
    std::filesystem::remove(late);
    if (second == 0 || BASS_ChannelPlay(BASS_SampleGetChannel(second, 0), 0) == 0) return 32;
    return 0;
}

int missingAndBadSamples() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (BASS_Init(-1, 44100, 1, nullptr, nullptr) == 0) return 10;
    if (BASS_SampleLoad(0, "snd\\fehlt.ogg", 0, 0, 16, 0) != 0) return 11;
    std::string notOgg =
        (std::filesystem::temp_directory_path() / ("sdl_audio_bad_" + std::to_string(getpid()) + ".ogg"));
    if (std::system(("echo kein Klang > " + notOgg).c_str()) != 0) return 0;
    HSAMPLE bad = BASS_SampleLoad(0, notOgg.c_str(), 0, 0, 16, 0);
    if (!showWindow()) return 12;
    std::string good = makeSample();
    HSAMPLE sample = BASS_SampleLoad(0, good.c_str(), 0, 0, 1, 0);
    if (!playsOnceTheDeviceRuns(BASS_SampleGetChannel(sample, 0))) return 13; // the device runs now
    std::filesystem::remove(notOgg);
    std::filesystem::remove(good);
    if (BASS_ChannelPlay(BASS_SampleGetChannel(bad, 0), 0) != 0) return 14; // loaded, but no sound in it
    if (BASS_SampleGetChannel(0, 0) != 0 || BASS_SampleGetChannel(999, 0) != 0) return 15;
    if (BASS_ChannelPlay(12345, 0) != 0 || BASS_ChannelSetAttribute(12345, BASS_ATTRIB_VOL, 1) != 0)
        return 16;
    return 0;
}

// Points SDL's disk driver at output, which then holds what the device gets, and
// plays the test sample once the device runs: 0 when it played, -1 when no sample
// could be made (nothing to test), else the code of the step that failed.
int playOnDiskDevice(const std::string& output, HSAMPLE& sample) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    std::string path = makeSample();
    if (path.empty()) return -1;
    if (BASS_Init(-1, 44100, 1, nullptr, nullptr) == 0) return 10;
    sample = BASS_SampleLoad(0, path.c_str(), 0, 0, 1, 0);
    if (!showWindow()) return 11;
    bool played = playsOnceTheDeviceRuns(BASS_SampleGetChannel(sample, 0));
    std::filesystem::remove(path);
    return played ? 0 : 12;
}

// SDL's disk driver writes what the device gets into a file: the played sine is in
// it, at full volume and on both sides.
int playedSoundReachesTheDevice() {
    std::string output =
        (std::filesystem::temp_directory_path() / ("sdl_audio_out_" + std::to_string(getpid()) + ".raw"));
    HSAMPLE sample = 0;
    if (int started = playOnDiskDevice(output, sample); started != 0) return started < 0 ? 0 : started;
    std::this_thread::sleep_for(std::chrono::milliseconds(600)); // the sample lasts 0.3 s
    std::FILE* file = std::fopen(output.c_str(), "rb");
    if (!file) return 13;
    float loudest[2] = {0, 0};
    float frame[2];
    while (std::fread(frame, sizeof frame, 1, file) == 1)
        for (int side = 0; side < 2; ++side) loudest[side] = std::max(loudest[side], std::abs(frame[side]));
    std::fclose(file);
    std::filesystem::remove(output);
    return loudest[0] > 0.5f && loudest[1] > 0.5f && loudest[0] <= 1.0f ? 0 : 14;
}

long fileSize(const std::string& path) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    return error ? -1 : long(size);
}

float loudestIn(const std::string& path) {
    float loudest = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    float frame[2];
    while (std::fread(frame, sizeof frame, 1, file) == 1)
        loudest = std::max({loudest, std::abs(frame[0]), std::abs(frame[1])});
    std::fclose(file);
    return loudest;
}

// A device that is fed keeps writing to the disk driver's file; a closed one
// does not. After a while without sound the file stops growing, and the next
// sound opens the device again (the driver starts the file anew) and is heard.
int quietDeviceClosesAndOpensForTheNextSound() {
    std::string output =
        (std::filesystem::temp_directory_path() / ("sdl_audio_quiet_" + std::to_string(getpid()) + ".raw"));
    HSAMPLE sample = 0;
    if (int started = playOnDiskDevice(output, sample); started != 0) return started < 0 ? 0 : started;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    long size = fileSize(output);
    int stillFor = 0;
    while (stillFor < 10) { // a second without growth
        if (std::chrono::steady_clock::now() > end) return 13;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        long now = fileSize(output);
        stillFor = now == size ? stillFor + 1 : 0;
        size = now;
    }
    std::filesystem::remove(output); // what the first sound left there
    if (BASS_ChannelPlay(BASS_SampleGetChannel(sample, 0), 0) == 0) return 14;
    while (loudestIn(output) < 0.5f)
        if (std::chrono::steady_clock::now() > end + std::chrono::seconds(30))
            return 15;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::filesystem::remove(output);
    return 0;
}

class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!xtest::haveDisplay()) GTEST_SKIP() << "no X display";
    }
};

} // namespace

TEST_F(SdlAudioTest, WithoutADeviceEveryPlayAnswersZeroAndNothingCrashes) {
    EXPECT_EQ(inChild(withoutDevice), 0);
}

TEST_F(SdlAudioTest, ASamplePlaysAnyNumberOfTimesOnceTheDeviceRuns) {
    EXPECT_EQ(inChild(samplePlaysAnyNumberOfTimes), 0);
}

TEST_F(SdlAudioTest, APlayedSampleReachesTheDeviceOnBothSides) {
    EXPECT_EQ(inChild(playedSoundReachesTheDevice), 0);
}

TEST_F(SdlAudioTest, AQuietDeviceClosesAndOpensAgainForTheNextSound) {
    EXPECT_EQ(inChild(quietDeviceClosesAndOpensForTheNextSound), 0);
}

TEST_F(SdlAudioTest, MissingAndUndecodableSamplesPlayNothing) {
    EXPECT_EQ(inChild(missingAndBadSamples), 0);
}
