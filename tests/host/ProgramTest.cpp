// The program itself, started as a user starts it, on the shipped resources.

#include "TestFolder.h"

#include "Windows/ChildProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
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
    // A real window's libraries (D-Bus, SDL's X11 path) keep blocks until the
    // process ends: this run is about what is printed, so the sanitized build
    // checks no leaks here.
    const Outcome outcome = RunProgram(virtualDisplay, "-a " + Quote(VIREO_PROGRAM_PATH) + " --frames 3", folder,
                                       "-u VIREO_HEADLESS SDL_AUDIODRIVER=alsa ASAN_OPTIONS=detect_leaks=0");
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

std::size_t Entries(const std::string& folder)
{
    return std::size_t(std::distance(std::filesystem::directory_iterator(folder), {}));
}

std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each output that cannot be written is refused before the first frame: one
// line naming the option, the path and the reason, exit 1, and nothing
// touched. A FIFO would block the open for ever; a device node (made here, so
// the system's own is never at stake) used to be deleted after the failed write.
TEST(Program, AnOutputThatCannotBeWrittenIsRefusedAtStart)
{
    TestFolder folder;
    const std::string fifo = folder.Path + "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(folder.Path + "sub");
    const std::string full = folder.Path + "full";
    const bool madeDevice = mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    struct Case
    {
        const char* name;
        std::string path;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"a missing folder", "/no/such/folder/out", "No such file or directory"},
        {"a FIFO", fifo, "not a regular file"},
        {"a folder", folder.Path + "sub", "folder"},
    };
    if (madeDevice)
        cases.push_back({"a device", full, "not a regular file"});
    for (const char* option : {"--screenshot", "--audio-out"})
        for (const Case& c : cases)
        {
            TestFolder logs;
            const Outcome outcome =
                RunProgram(VIREO_PROGRAM_PATH, "--frames 3 " + std::string(option) + " " + Quote(c.path), logs);
            EXPECT_EQ(outcome.exitCode, 1) << option << " " << c.name;
            EXPECT_EQ(outcome.errors.find("Vireo: " + std::string(option) + ": cannot write '" + c.path + "'"), 0u)
                << option << " " << c.name << ": " << outcome.errors;
            EXPECT_NE(outcome.errors.find(c.reason), std::string::npos) << option << " " << c.name << ": " << outcome.errors;
            // One line of the program's own (the leak checker of a sanitized build may add its report).
            EXPECT_EQ(outcome.errors.find("\nVireo"), std::string::npos) << outcome.errors;
        }
    struct stat info;
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    if (madeDevice)
    {
        ASSERT_EQ(lstat(full.c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
    }
    EXPECT_EQ(Entries(folder.Path), madeDevice ? 3u : 2u);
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

// SIGTERM, SIGINT and SIGHUP (the terminal closed) end the run through the
// normal shut-down: exit 0 and a complete sound file.
TEST(Program, TerminationSignalsEndAnEndlessRunWithANormalShutDown)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
    {
        TestFolder folder;
        const std::string sound = folder.Path + "out.wav";
        ChildProcess program;
        ASSERT_TRUE(program.Start({VIREO_PROGRAM_PATH, "--headless", "--audio-out", sound},
                                  {"VIREO_HEADLESS=1", k_LeakCheckOptions}));
        // The handlers are in place long before the sound file gets its header; no fixed wait.
        auto soundBegun = [&] {
            std::error_code gone;
            for (const auto& entry : std::filesystem::directory_iterator(folder.Path))
            {
                const bool sound = entry.path().filename().string().rfind("out.wav.", 0) == 0;
                if (sound && entry.file_size(gone) >= 44 && !gone)
                    return true;
            }
            return false;
        };
        while (program.Poll() == ChildProcess::State::Running && !soundBegun())
        {
        }
        ASSERT_TRUE(program.IsRunning()) << strsignal(signal);
        EXPECT_TRUE(CatchesSignal(program.GetProcessId(), signal)) << strsignal(signal);
        ASSERT_TRUE(program.Kill(signal));
        siginfo_t info{};
        while (waitid(P_PID, id_t(program.GetProcessId()), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR)
        {
        }
        EXPECT_EQ(program.Poll(), ChildProcess::State::Exited) << strsignal(signal);
        EXPECT_EQ(program.GetExitCode(), 0) << strsignal(signal);
        const std::string bytes = Contents(sound);
        ASSERT_GE(bytes.size(), 44u) << strsignal(signal);
        const std::uint32_t riffSize = std::uint8_t(bytes[4]) | std::uint8_t(bytes[5]) << 8 |
                                       std::uint8_t(bytes[6]) << 16 | std::uint32_t(std::uint8_t(bytes[7])) << 24;
        EXPECT_EQ(riffSize + 8, bytes.size()) << strsignal(signal);
        EXPECT_EQ(Entries(folder.Path), 1u) << strsignal(signal);
    }
}

// A real X server that goes away under a windowed run: the run ends through
// the normal shut-down, writes its screenshot and sound file, says once that
// the display was lost and exits with 1 (not SIGABRT from exit() in Xlib).
TEST(Program, ALostDisplayEndsTheRunThroughTheNormalShutDown)
{
    if (access("/usr/bin/Xvfb", X_OK) != 0)
        GTEST_SKIP() << "no Xvfb";
    TestFolder folder;
    // A display number no other server holds: the lock file must come to name our server.
    ChildProcess server;
    int display = 0;
    for (int candidate = 70 + int(getpid() % 200); candidate < 400 && display == 0; ++candidate)
    {
        const std::string lock = "/tmp/.X" + std::to_string(candidate) + "-lock";
        // A lock left by a server that was killed is taken over by the next one.
        long holder = 0;
        if (std::ifstream(lock) >> holder && holder > 0 && kill(pid_t(holder), 0) == 0)
            continue;
        ASSERT_TRUE(server.Start({"/usr/bin/Xvfb", ":" + std::to_string(candidate), "-nolisten", "tcp", "-screen", "0",
                                  "320x180x24"}));
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(candidate);
        auto ours = [&] {
            std::ifstream file(lock);
            long pid = 0;
            return file >> pid && pid == long(server.GetProcessId()) && access(socket.c_str(), F_OK) == 0;
        };
        while (server.Poll() == ChildProcess::State::Running && !ours())
        {
        }
        if (server.IsRunning())
            display = candidate;
    }
    ASSERT_NE(display, 0) << "Xvfb did not start";

    const std::string image = folder.Path + "out.png";
    const std::string sound = folder.Path + "out.wav";
    const std::string errors = folder.Path + "stderr.txt";
    ChildProcess program;
    ASSERT_TRUE(program.Start({"/bin/sh", "-c",
                               "exec env -u VIREO_HEADLESS -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 DISPLAY=:" +
                                   std::to_string(display) + " " + k_LeakCheckOptions + " " +
                                   Quote(VIREO_PROGRAM_PATH) + " --screenshot " + Quote(image) + " --audio-out " +
                                   Quote(sound) + " 2>" + Quote(errors)}));
    // The sound file is begun after the window opened; a frame has then been drawn once
    // the program has written some sound.
    auto soundBegun = [&] {
        std::error_code gone;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path))
            if (entry.path().filename().string().rfind("out.wav.", 0) == 0 && entry.file_size(gone) > 44 && !gone)
                return true;
        return false;
    };
    while (program.Poll() == ChildProcess::State::Running && !soundBegun())
    {
    }
    ASSERT_TRUE(program.IsRunning()) << Contents(errors);
    ASSERT_TRUE(server.Kill(SIGKILL));
    while (server.Poll() == ChildProcess::State::Running)
    {
    }
    // A killed server leaves its lock and socket behind.
    std::filesystem::remove("/tmp/.X" + std::to_string(display) + "-lock");
    std::filesystem::remove("/tmp/.X11-unix/X" + std::to_string(display));
    while (program.Poll() == ChildProcess::State::Running)
    {
    }
    const std::string said = Contents(errors);
    ASSERT_EQ(program.GetState(), ChildProcess::State::Exited) << "signal " << program.GetSignal() << ": " << said;
    EXPECT_EQ(program.GetExitCode(), 1) << said;
    const std::string line = "Vireo: the display was lost; the run ends.\n";
    EXPECT_NE(said.find(line), std::string::npos) << said;
    EXPECT_EQ(said.find(line), said.rfind(line)) << said;
    EXPECT_EQ(said.find("XIO"), std::string::npos) << said;
    int width = 0, height = 0, channels = 0;
    EXPECT_TRUE(stbi_info(image.c_str(), &width, &height, &channels)) << said;
    EXPECT_EQ(Contents(sound).compare(0, 4, "RIFF"), 0) << said;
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
