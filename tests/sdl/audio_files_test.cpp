// A sample file that is no regular file gives silence at once: a FIFO
// without a writer, /dev/zero behind a link, a folder. Each case runs in a
// child so that the audio start of one leaves the others untouched; a hang
// there would only end at the test's time-out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "audio.h"

namespace {

namespace fs = std::filesystem;

// The child's exit code: 0 when the file loaded as no sample and the handle plays nothing.
int loadInChild(const fs::path& file) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (BASS_Init(-1, 44100, 1, nullptr, nullptr) == 0) _exit(10);
        HSAMPLE sample = BASS_SampleLoad(0, file.c_str(), 0, 0, 16, 0);
        if (sample != 0) _exit(11);
        if (BASS_ChannelPlay(BASS_SampleGetChannel(sample, 0), 0) != 0) _exit(12);
        _exit(0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SdlAudioFiles, SamplesThatAreNoFilesGiveSilence) {
    fs::path folder = fs::temp_directory_path() / ("sdl_audio_files_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "ordner");
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "null.ogg");
    for (const char* name : {"ordner", "fifo", "null.ogg"}) EXPECT_EQ(loadInChild(folder / name), 0) << name;
    fs::remove_all(folder);
}

} // namespace
