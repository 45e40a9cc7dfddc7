// The program itself, started as a user starts it, on the shipped resources.

#include "TestFolder.h"

#include "Windows/ChildProcess.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

using Vireo::Windows::ChildProcess;

namespace
{
std::string Quote(const std::string& text)
{
    return "'" + text + "'";
}

struct Outcome
{
    int exitCode = -1;
    std::string errors;
};

// For the address-sanitizer build (ignored otherwise): clang 14's leak checker
// misreads the thread-local block that Mesa's LLVM takes on the main thread and
// crashes at exit while scanning it. The program is leak-checked without
// scanning thread-local storage, which leaves glibc's dlopen table unreferenced.
const std::string k_LeakCheckOptions = "LSAN_OPTIONS=use_tls=0:suppressions=" VIREO_PROGRAM_LEAK_SUPPRESSIONS;

// Runs the program (headless unless the environment says otherwise) from the
// build folder with its standard error kept.
Outcome RunProgram(const std::string& program, const std::string& arguments, const TestFolder& folder,
                   const std::string& environment = "VIREO_HEADLESS=1")
{
    const std::string errors = folder.Path + "stderr.txt";
    const std::string command = "env " + environment + " " + k_LeakCheckOptions + " " + Quote(program) + " " +
                                arguments + " >/dev/null 2>" + Quote(errors);
    const int status = std::system(command.c_str());
    Outcome outcome;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream file(errors);
    std::stringstream text;
    text << file.rdbuf();
    outcome.errors = text.str();
    return outcome;
}

bool CatchesSignal(pid_t pid, int signal)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

TEST(Program, UnknownArgumentPrintsTheUsageAndExitsWithTwo)
{
    TestFolder folder;
    const Outcome outcome = RunProgram(VIREO_PROGRAM_PATH, "--fast", folder);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_NE(outcome.errors.find("usage: Vireo"), std::string::npos) << outcome.errors;
    EXPECT_NE(outcome.errors.find("--fast"), std::string::npos) << outcome.errors;
}

TEST(Program, RunsFramesHeadlessOnTheShippedResourcesAndExitsWithZero)
{
    TestFolder folder;
    const Outcome outcome = RunProgram(VIREO_PROGRAM_PATH, "--headless --frames 5", folder);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
}

// Without a display the program says once, in its own words, that it draws
// off-screen; no video driver is probed into printing its own complaints.
TEST(Program, ARunWithoutADisplaySaysSoOnceAndPrintsNoDriverNoise)
{
    TestFolder folder;
    const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER -u VIREO_HEADLESS";
    Outcome outcome = RunProgram(VIREO_PROGRAM_PATH, "--frames 3", folder, noDisplay);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    const std::string said = "Vireo: no display to open a window on; rendering off-screen.\n";
    EXPECT_EQ(outcome.errors.find(said), outcome.errors.rfind(said)) << outcome.errors;
    EXPECT_NE(outcome.errors.find(said), std::string::npos) << outcome.errors;
    EXPECT_EQ(outcome.errors.find("XDG_RUNTIME_DIR"), std::string::npos) << outcome.errors;
    EXPECT_EQ(outcome.errors.find("error:"), std::string::npos) << outcome.errors;

    outcome = RunProgram(VIREO_PROGRAM_PATH, "--headless --frames 3", folder, noDisplay);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    EXPECT_EQ(outcome.errors.find("off-screen"), std::string::npos) << "asked for, so not announced: " << outcome.errors;
}

// With a display but no sound card the program says once, in its own words,
// that it plays no sound; the sound library prints none of its own lines.
TEST(Program, ARunWithoutASoundCardSaysSoOnceAndPrintsNoLibraryLines)
{
    const char* const virtualDisplay = "/usr/bin/xvfb-run";
    if (!std::filesystem::exists(virtualDisplay))
        GTEST_SKIP() << "no virtual display to run a window on";
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    if (cards && std::getline(cards, first) && first.find("no soundcards") == std::string::npos)
        GTEST_SKIP() << "this machine has a sound card";
    TestFolder folder;
    const Outcome outcome = RunProgram(virtualDisplay, "-a " + Quote(VIREO_PROGRAM_PATH) + " --frames 3", folder,
                                       "-u VIREO_HEADLESS SDL_AUDIODRIVER=alsa");
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    const std::string said = "Vireo: no sound device to play on; the game runs without sound";
    EXPECT_NE(outcome.errors.find(said), std::string::npos) << outcome.errors;
    EXPECT_EQ(outcome.errors.find(said), outcome.errors.rfind(said)) << outcome.errors;
    EXPECT_EQ(outcome.errors.find("ALSA lib"), std::string::npos) << outcome.errors;
    EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << outcome.errors;
}

TEST(Program, ScreenshotIsTheLastFrameAtTheDisplaysSize)
{
    TestFolder folder;
    const std::string image = folder.Path + "with blank.png";
    const Outcome outcome = RunProgram(VIREO_PROGRAM_PATH, "--headless --frames 3 --screenshot " + Quote(image), folder);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errors;
    int width = 0, height = 0, channels = 0;
    ASSERT_TRUE(stbi_info(image.c_str(), &width, &height, &channels)) << image;
    // Headless, the largest resolution is 1920 x 1080.
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    EXPECT_EQ(channels, 4);
}

// A headless run writes one 1/60 s step of sound a frame: 120 frames, 2 s.
TEST(Program, AudioOutWritesTheRunsSoundFrameByFrame)
{
    TestFolder folder;
    const std::string sound = folder.Path + "out.wav";
    const Outcome outcome = RunProgram(VIREO_PROGRAM_PATH, "--headless --frames 120 --audio-out " + Quote(sound), folder);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errors;
    std::ifstream file(sound, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(bytes.compare(0, 4, "RIFF"), 0);
    EXPECT_EQ(bytes.compare(8, 4, "WAVE"), 0);
    // 16-bit stereo at 48 kHz after a 44-byte header.
    const long frames = long(bytes.size() - 44) / 4;
    EXPECT_NEAR(frames, 96000, 800);
    EXPECT_EQ(outcome.errors.find("plays no sound"), std::string::npos) << outcome.errors;
}

TEST(Program, UnwritableScreenshotFailsAfterTheNormalShutDown)
{
    TestFolder folder;
    const Outcome outcome = RunProgram(VIREO_PROGRAM_PATH, "--frames 2 --screenshot /no/such/folder/out.png", folder);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.errors.find("/no/such/folder/out.png"), std::string::npos) << outcome.errors;
}

TEST(Program, MissingGameModuleExitsWithOne)
{
    TestFolder folder;
    // A copy of the program in a folder without the module.
    const std::string copy = folder.Path + "Vireo";
    std::filesystem::copy_file(VIREO_PROGRAM_PATH, copy);
    const Outcome outcome = RunProgram(copy, "--frames 1", folder);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.errors.find(folder.Path + "libGame.so"), std::string::npos) << outcome.errors;
}

TEST(Program, TerminationSignalEndsAnEndlessRunWithANormalShutDown)
{
    ChildProcess program;
    ASSERT_TRUE(program.Start({VIREO_PROGRAM_PATH, "--headless"}, {"VIREO_HEADLESS=1", k_LeakCheckOptions}));
    // The handler is in place once the kernel lists it; no fixed wait.
    while (program.Poll() == ChildProcess::State::Running && !CatchesSignal(program.GetProcessId(), SIGTERM))
    {
    }
    ASSERT_TRUE(program.IsRunning());
    ASSERT_TRUE(program.Kill(SIGTERM));
    siginfo_t info{};
    while (waitid(P_PID, id_t(program.GetProcessId()), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR)
    {
    }
    EXPECT_EQ(program.Poll(), ChildProcess::State::Exited);
    EXPECT_EQ(program.GetExitCode(), 0);
}

// The program opens on the title sequence: its frame is what the window shows.
TEST(Program, ScreenshotShowsTheTitleSequence)
{
    TestFolder folder;
    const std::string image = folder.Path + "out.png";
    const Outcome outcome = RunProgram(VIREO_PROGRAM_PATH, "--headless --frames 150 --screenshot " + Quote(image), folder);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errors;
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(image.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(width, 1920);
    ASSERT_EQ(height, 1080);
    // Opaque everywhere, dark on the whole, and no missing material (full red and blue, no green).
    int transparent = 0, samples = 0;
    double total = 0;
    bool magenta = false;
    for (int y = 0; y < height; y += 4)
        for (int x = 0; x < width; x += 4, ++samples)
        {
            const unsigned char* p = pixels + (size_t(y) * width + x) * 4;
            transparent += p[3] != 255 ? 1 : 0;
            total += 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
            magenta = magenta || (p[0] > 200 && p[2] > 200 && p[1] < 40);
        }
    EXPECT_EQ(transparent, 0);
    EXPECT_LT(total / samples, 40.0);
    EXPECT_FALSE(magenta);
    stbi_image_free(pixels);
}
}
