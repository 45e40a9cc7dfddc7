// The program's sound output: a headless run with --audio-out is rendered
// frame by frame into its file.
#include "Host/HostAudio.h"
#include "Host/HostOptions.h"

#include "Audio/Audio.h"
#include "Audio/WaveFile.h"
#include "Util/Frametime.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace Vireo;

namespace
{
// Gives each test an empty folder of its own; process id and test name in its path keep parallel
// runs apart.
class HostAudioRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("vireo-host-audio-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        // Frame time is process-wide, so the fixed steps of a headless run must not carry over to
        // the next test.
        Frametime::UseRealTime();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};

// Half a second of a 0.5 square wave, 8-bit mono at 8 kHz.
std::string SquareWave()
{
    // Appends the low n bytes of v, lowest first: 8000 (0x1F40) in four bytes becomes 40 1F 00 00.
    auto le = [](std::string& out, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            out.push_back(char(uint8_t(v >> (8 * i))));
    };
    std::string out = "RIFF";
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk, 8 for the
    // data header and 4000 samples.
    le(out, 36 + 4000, 4);
    out += "WAVEfmt ";
    le(out, 16, 4);
    le(out, 1, 2);
    le(out, 1, 2);
    le(out, 8000, 4);
    le(out, 8000, 4);
    le(out, 1, 2);
    le(out, 8, 2);
    out += "data";
    le(out, 4000, 4);
    // 8-bit samples are unsigned around 128, so 192 and 64 are +0.5 and -0.5. Each level lasts 20
    // samples, which makes 200 Hz.
    for (int i = 0; i < 4000; ++i)
        out.push_back(char((i / 20) % 2 ? 192 : 64));
    return out;
}
}

TEST_F(HostAudioRun, AHeadlessRunWritesOneFixedStepOfSoundAFrame)
{
    std::ofstream(folder / "a.wav", std::ios::binary) << SquareWave();
    std::ofstream(folder / "bank.json") << R"({ "Sounds": [ { "Name": "A", "File": "a.wav" } ],
        "Events": [ { "Id": 9, "Actions": [ { "Type": "Play", "Target": "A" } ] } ] })";
    HostOptions options;
    options.Headless = true;
    options.AudioOutPath = (folder / "out.wav").string();
    HostAudio audio;
    Frametime::Initialize();
    audio.Start(options, folder.string() + "/");
    for (int frame = 0; frame < 120; ++frame)
    {
        Frametime::Measure();
        // The event is posted before this frame's update, so 30 whole frames of 800 samples, 24000
        // in all, precede the sound.
        if (frame == 30)
        {
            Audio::RegisterGameObject(0);
            Audio::PostEvent(9, 0);
        }
        audio.Update();
    }
    audio.Stop();

    WaveFile wave;
    WaveSamples samples;
    std::string error;
    ASSERT_TRUE(wave.LoadSamples(options.AudioOutPath, samples, error)) << error;
    EXPECT_EQ(samples.Channels, 2);
    // 120 frames of 1/60 s are 2 s, or 96000 sample frames at 48 kHz.
    EXPECT_EQ(samples.FrameCount(), 96000u);
    // Silent until the post in frame 30 (0.5 s), then the square wave for half a second.
    float before = 0.0f, during = 0.0f, after = 0.0f;
    for (size_t k = 0; k < samples.FrameCount(); ++k)
    {
        // Frames is interleaved stereo; index 2 * k is the left sample.
        const float value = std::fabs(samples.Frames[2 * k]);
        float& peak = k < 24000 ? before : k < 48000 ? during : after;
        peak = std::max(peak, value);
    }
    EXPECT_EQ(before, 0.0f);
    EXPECT_NEAR(during, 0.5f, 1e-3f);
    EXPECT_EQ(after, 0.0f);
}

TEST_F(HostAudioRun, AnUnwritableFileIsReportedAndTheRunGoesOnWithFailure)
{
    HostOptions options;
    options.Headless = true;
    options.AudioOutPath = (folder / "no" / "such" / "out.wav").string();
    // Static, so that the lambda can reach it without a capture and still convert to a plain
    // function pointer.
    static std::vector<std::string> messages;
    messages.clear();
    Audio::SetMessageHook([](const char* m) { messages.push_back(m); });
    HostAudio audio;
    // Start reports the failed file, yet sound is initialized and Stop returns true, since no file
    // was left to complete.
    EXPECT_FALSE(audio.Start(options, folder.string() + "/"));
    EXPECT_TRUE(Audio::IsInitialized());
    audio.Update();
    EXPECT_TRUE(audio.Stop());
    Audio::SetMessageHook(nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("out.wav"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("No such file or directory"), std::string::npos) << messages[0];
}

// A sound file that cannot be written whole (here: past the size files may
// grow to) leaves the file that was there as it was, and no partial one.
TEST_F(HostAudioRun, AFileThatCannotBeCompletedLeavesTheOldFile)
{
    const std::string path = (folder / "out.wav").string();
    std::ofstream(path) << "old";
    HostOptions options;
    options.Headless = true;
    options.AudioOutPath = path;
    static std::vector<std::string> messages;
    messages.clear();
    Audio::SetMessageHook([](const char* m) { messages.push_back(m); });
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // The default action of SIGXFSZ ends the process; when it is ignored, a write past the limit
    // fails with EFBIG instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    // Only the soft limit drops, so it can be raised again. One second of stereo sound needs far
    // more than 20000 bytes.
    limited.rlim_cur = 20000;
    setrlimit(RLIMIT_FSIZE, &limited);
    HostAudio audio;
    Frametime::Initialize();
    EXPECT_TRUE(audio.Start(options, folder.string() + "/"));
    for (int frame = 0; frame < 60; ++frame)
    {
        Frametime::Measure();
        audio.Update();
    }
    // Stop still runs under the limit; the checks wait until limit, signal handler and hook are
    // restored.
    const bool stopped = audio.Stop();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    Audio::SetMessageHook(nullptr);
    EXPECT_FALSE(stopped);
    std::ifstream file(path);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "old");
    // Only out.wav is left in the folder, so no partial file remains beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find(std::strerror(EFBIG)), std::string::npos) << messages.back();
}
