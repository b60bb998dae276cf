// Sound is optional: without a device every call answers and nothing plays; with
// one (SDL's dummy driver) samples load and play any number of times.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "audio.h"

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

// Exit codes tell which call went wrong.
int withoutDevice() {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    if (BASS_Init(-1, 44100, 1, nullptr, nullptr) != 0) return 10;
    HSAMPLE sample = BASS_SampleLoad(0, "snd\\legen.ogg", 0, 0, 16, 0);
    if (sample != 0) return 11;
    HCHANNEL channel = BASS_SampleGetChannel(sample, 0);
    if (channel != 0) return 12;
    if (BASS_ChannelSetAttribute(channel, BASS_ATTRIB_VOL, 1.0f) != 0) return 13;
    if (BASS_ChannelSetAttribute(channel, BASS_ATTRIB_PAN, 0.0f) != 0) return 14;
    if (BASS_ChannelPlay(channel, 0) != 0) return 15;
    return 0;
}

std::string makeSample() {
    std::string path =
        (std::filesystem::temp_directory_path() / ("sdl_audio_" + std::to_string(getpid()) + ".ogg"));
    std::string command = "sox -n -r 44100 -c 1 " + path + " synth 0.3 sine 440 2>/dev/null";
    return std::system(command.c_str()) == 0 ? path : "";
}

class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_NE(BASS_Init(-1, 44100, 1, nullptr, nullptr), 0);
    }
};

} // namespace

TEST(SdlAudioNoDevice, EveryCallAnswersZeroAndNothingCrashes) {
    EXPECT_EQ(inChild(withoutDevice), 0);
}

TEST_F(SdlAudioTest, AMissingSampleGivesAHandleThatPlaysNothing) {
    HSAMPLE sample = BASS_SampleLoad(0, "snd\\fehlt.ogg", 0, 0, 16, 0);
    EXPECT_EQ(sample, 0u);
    HCHANNEL channel = BASS_SampleGetChannel(sample, 0);
    EXPECT_EQ(channel, 0u);
    EXPECT_EQ(BASS_ChannelSetAttribute(channel, BASS_ATTRIB_VOL, 1.0f), 0);
    EXPECT_EQ(BASS_ChannelPlay(channel, 0), 0);
    EXPECT_EQ(BASS_ChannelPlay(12345, 0), 0);
    EXPECT_EQ(BASS_SampleGetChannel(999, 0), 0u);
}

TEST_F(SdlAudioTest, ASamplePlaysAnyNumberOfTimes) {
    std::string path = makeSample();
    if (path.empty()) GTEST_SKIP() << "sox cannot write an Ogg file here";
    HSAMPLE sample = BASS_SampleLoad(0, path.c_str(), 0, 0, 2, 0);
    std::filesystem::remove(path);
    ASSERT_NE(sample, 0u);
    std::vector<HCHANNEL> used;
    for (int i = 0; i < 5; ++i) {
        HCHANNEL channel = BASS_SampleGetChannel(sample, 0);
        ASSERT_NE(channel, 0u);
        EXPECT_NE(BASS_ChannelSetAttribute(channel, BASS_ATTRIB_VOL, 1.0f), 0);
        EXPECT_NE(BASS_ChannelSetAttribute(channel, BASS_ATTRIB_PAN, 0.0f), 0);
        EXPECT_NE(BASS_ChannelPlay(channel, 0), 0);
        used.push_back(channel);
    }
    // With room for two at once, the channels take turns: the oldest is reused.
    EXPECT_NE(used[0], used[1]);
    EXPECT_EQ(used[2], used[0]);
    EXPECT_EQ(used[3], used[1]);
    // Only new channels are wanted, but both play: none is given.
    EXPECT_EQ(BASS_SampleGetChannel(sample, 1), 0u);
}
