/*
 * Drives GameModuleRebuild with real child processes, from harmless commands such as /bin/true to
 * a full CMake build of the game module. A test supplies the build command, starts a build, waits
 * until the child has ended and then polls once, so the outcome does not depend on timing. What
 * happened is read from the listener's notifications, the loaded module, the output folder and the
 * count of unreaped children. The fixture points TMPDIR at a folder of its own, so build output
 * stays inside it.
 */
#include "TestFolder.h"

#include "Core/Core_EventDispatcher.h"
#include "Host/GameModuleRebuild.h"
#include "Reflection/Reflection.h"
#include "Reflection/Type.h"
#include "Util/FileSystem.h"
#include "Windows/Library.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Vireo;
using namespace Vireo::Loader;

namespace
{
// Records the notifications of one listener.
class RecordingListener final : public ModuleChangeListener
{
public:
    void OnBuildSucceeded() override { Heard.push_back("succeeded"); }
    void OnModuleLoaded() override { Heard.push_back("loaded"); }
    void OnModuleUnloading() override { Heard.push_back("unloading"); }
    std::vector<std::string> Heard;
};

// Blocks until a child has ended without reaping it, so the rebuild's own poll
// sees the end.
void WaitForChildToEnd()
{
    siginfo_t info{};
    // WNOWAIT leaves the ended child in place for the rebuild to collect. An interrupted wait is
    // repeated, while another error, such as having no child at all, ends the loop. P_ALL accepts
    // any child, so the caller should have just the one build running.
    while (waitid(P_ALL, 0, &info, WEXITED | WNOWAIT) != 0 && errno == EINTR)
    {
    }
}

// Children of this process that ended and were never reaped.
int CountZombieChildren()
{
    int zombies = 0;
    const std::string self = std::to_string(getpid());
    DIR* proc = opendir("/proc");
    while (dirent* entry = readdir(proc))
    {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        // Entries without a readable stat file are passed over, among them processes that vanished
        // since readdir named them.
        if (!std::getline(stat, line))
            continue;
        // pid (comm) state ppid ...
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        // The name in brackets may itself hold blanks or brackets, so parsing starts after the
        // last one; adding 2 skips ") ". From "12 (my prog) Z 7" this reads state "Z" and parent
        // "7".
        std::istringstream rest(line.substr(close + 2));
        std::string state, parent;
        rest >> state >> parent;
        // The comparison counts as 1 or 0.
        zombies += state == "Z" && parent == self;
    }
    closedir(proc);
    return zombies;
}

class GameModuleRebuildTest : public ::testing::Test
{
protected:
    // Every rebuild's private folder goes into a folder of the test.
    void SetUp() override
    {
        const char* old = std::getenv("TMPDIR");
        // Copied into a string because the setenv below may invalidate the pointer getenv
        // returned.
        m_OldTemporary = old ? old : "";
        // Keeps an unset variable apart from an empty one, so TearDown can restore either.
        m_HadTemporary = old != nullptr;
        setenv("TMPDIR", Temporary.Path.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_HadTemporary)
            setenv("TMPDIR", m_OldTemporary.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

    static RebuildSettings Command(std::vector<std::string> argv)
    {
        RebuildSettings settings;
        // The output folder is ignored, so these commands produce no module unless argv does so
        // itself.
        settings.MakeCommand = [argv](const std::string&) { return argv; };
        return settings;
    }

    // The build copies the probe module into its output folder as libGame.so.
    static RebuildSettings CopyProbeModule()
    {
        RebuildSettings settings;
        settings.MakeCommand = [](const std::string& folder) {
            // The file name is appended directly, which relies on the folder ending in a slash.
            return std::vector<std::string>{"/bin/cp", VIREO_TYPE_PROBE_MODULE_PATH, folder + "libGame.so"};
        };
        return settings;
    }

    static void FinishBuild(GameModuleRebuild& rebuild)
    {
        // A failure here returns from this helper only; the calling test goes on.
        ASSERT_TRUE(rebuild.IsBuilding());
        WaitForChildToEnd();
        // One poll is enough, because the child has already ended when it is made.
        rebuild.PollGameModuleBuild();
    }

    TestFolder Temporary;

private:
    std::string m_OldTemporary;
    bool m_HadTemporary = false;
};

struct FilterCase
{
    const char* name;
    DirectoryChangeKind kind;
    const char* path;
    bool builds;
};

class RebuildFilter : public GameModuleRebuildTest, public ::testing::WithParamInterface<FilterCase>
{
};

TEST_P(RebuildFilter, OnlyFinishedSavesOfCppAndHeaderFilesStartABuild)
{
    const FilterCase& c = GetParam();
    GameModuleRebuild rebuild(Command({"/bin/true"}));
    // Captured because the announcement on stdout is part of what is compared: it has to be the
    // exact line, or nothing at all when no build starts.
    testing::internal::CaptureStdout();
    rebuild.OnSourceChange({c.kind, c.path});
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rebuild.IsBuilding(), c.builds);
    EXPECT_EQ(printed, c.builds ? std::string("Change to '") + c.path + "' detected. Beginning recompilation...\n"
                                : std::string());
}

// The first two cases are the finished saves: a file written, or one moved into place. The next
// three have a matching extension but the wrong kind of change. The rest show that the extension
// must match exactly and in lower case, and that a dot in a folder name, as in
// "../src.cpp/Makefile", is not taken for one. The lambda turns the case name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Changes, RebuildFilter,
    ::testing::Values(FilterCase{"WrittenCpp", dck_Written, "../src/Game/C_Orb.cpp", true},
                      FilterCase{"MovedHeader", dck_MovedTo, "../src/Game/C_Orb.h", true},
                      FilterCase{"ModifiedCpp", dck_Modified, "../src/Game/C_Orb.cpp", false},
                      FilterCase{"CreatedCpp", dck_Created, "../src/Game/C_Orb.cpp", false},
                      FilterCase{"DeletedHeader", dck_Deleted, "../src/Game/C_Orb.h", false},
                      FilterCase{"Hpp", dck_Written, "../src/Game/C_Orb.hpp", false},
                      FilterCase{"C", dck_Written, "../src/Game/orb.c", false},
                      FilterCase{"UpperCaseCpp", dck_Written, "../src/Game/ORB.CPP", false},
                      FilterCase{"Cppx", dck_Written, "../src/Game/orb.cppx", false},
                      FilterCase{"DottedFolderNoExtension", dck_Written, "../src.cpp/Makefile", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameModuleRebuildTest, FirstAndSecondSuccessNotifyInOrderAndTheFirstModuleIsUnloaded)
{
    RebuildSettings settings = CopyProbeModule();
    // Declared before the rebuild, and so destroyed after it, because the lambda below keeps a
    // reference to it.
    std::vector<std::string> unloaded;
    settings.BeforeUnload = [&unloaded](const void* address) {
        Dl_info info{};
        // Turns an address inside the module into the path of its file. This works only while the
        // module is still loaded, which is why the hook runs before the unload.
        dladdr(address, &info);
        unloaded.push_back(info.dli_fname ? info.dli_fname : "?");
        // Records and types that belong to the module are removed while its code is still mapped;
        // afterwards they would point into memory that is gone.
        EventDispatcher::ReleaseModuleRecords(address);
        Reflection::RemoveModuleTypes(address);
    };
    GameModuleRebuild rebuild(settings);
    RecordingListener listener;
    rebuild.GetListeners().insert(&listener);

    ASSERT_TRUE(rebuild.BuildGameModule());
    const std::string firstFolder = rebuild.GetOutputFolder();
    FinishBuild(rebuild);
    EXPECT_EQ(listener.Heard, (std::vector<std::string>{"succeeded", "loaded"}));
    ASSERT_NE(rebuild.GetRebuiltModule(), nullptr);
    // Run before the lookup so that the types the module brought with it can be found by name.
    Reflection::DefineSpooledTypes();
    EXPECT_TRUE(Reflection::GetType("CHostRebuildProbe").IsValid());

    // Cleared so that the second build's notifications are compared on their own.
    listener.Heard.clear();
    ASSERT_TRUE(rebuild.BuildGameModule());
    EXPECT_NE(rebuild.GetOutputFolder(), firstFolder);
    FinishBuild(rebuild);
    // The old module is given up only after the new build has succeeded, and before the new one is
    // reported as loaded.
    EXPECT_EQ(listener.Heard, (std::vector<std::string>{"succeeded", "unloading", "loaded"}));
    // Only the first copy went through the hook. DefineSpooledTypes is not called after the second
    // load, so the lookup below asks whether the first module's type is gone.
    EXPECT_EQ(unloaded, (std::vector<std::string>{firstFolder + "libGame.so"}));
    // The first module's types went with it.
    EXPECT_FALSE(Reflection::GetType("CHostRebuildProbe").IsValid());
    EXPECT_EQ(CountZombieChildren(), 0);
}

TEST_F(GameModuleRebuildTest, AnEmptyListenerSetStillLoadsTheModule)
{
    GameModuleRebuild rebuild(CopyProbeModule());
    ASSERT_TRUE(rebuild.BuildGameModule());
    FinishBuild(rebuild);
    EXPECT_NE(rebuild.GetRebuiltModule(), nullptr);
}

struct FailureCase
{
    const char* name;
    std::vector<std::string> argv;
};

class RebuildFailure : public GameModuleRebuildTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(RebuildFailure, IsDroppedSilentlyAndTheChildIsReaped)
{
    // Covers both ways a build can fail, by exit status and by signal. In either case no listener
    // hears anything and no module is set.
    GameModuleRebuild rebuild(Command(GetParam().argv));
    RecordingListener listener;
    rebuild.GetListeners().insert(&listener);
    ASSERT_TRUE(rebuild.BuildGameModule());
    FinishBuild(rebuild);
    EXPECT_FALSE(rebuild.IsBuilding());
    EXPECT_TRUE(listener.Heard.empty());
    EXPECT_EQ(rebuild.GetRebuiltModule(), nullptr);
    EXPECT_EQ(CountZombieChildren(), 0);
}

// In the shell, $$ is its own process id, so the second command ends by signal and has no exit
// status.
INSTANTIATE_TEST_SUITE_P(Builds, RebuildFailure,
                         ::testing::Values(FailureCase{"NonZeroExit", {"/bin/false"}},
                                           FailureCase{"KilledBySignal", {"/bin/sh", "-c", "kill -9 $$"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameModuleRebuildTest, NoModuleWrittenStillTellsOfTheSucceededBuild)
{
    // The command exits with 0 but writes no file. The success is announced before loading is
    // tried, so "succeeded" is heard while "loaded" is not, and the load failure goes to stderr.
    GameModuleRebuild rebuild(Command({"/bin/true"}));
    RecordingListener listener;
    rebuild.GetListeners().insert(&listener);
    ASSERT_TRUE(rebuild.BuildGameModule());
    testing::internal::CaptureStderr();
    FinishBuild(rebuild);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("did not load"), std::string::npos);
    EXPECT_EQ(listener.Heard, (std::vector<std::string>{"succeeded"}));
}

TEST_F(GameModuleRebuildTest, RunningBuildLeavesEverythingAsItWasAndIsReapedAtTheEnd)
{
    {
        // The sleep far outlasts the three polls, so they all see a running child. The inner block
        // exists to destroy the rebuild before the zombie count.
        GameModuleRebuild rebuild(Command({"/bin/sleep", "60"}));
        RecordingListener listener;
        rebuild.GetListeners().insert(&listener);
        ASSERT_TRUE(rebuild.BuildGameModule());
        const std::string folder = rebuild.GetOutputFolder();
        for (int frame = 0; frame < 3; ++frame)
            rebuild.PollGameModuleBuild();
        EXPECT_TRUE(rebuild.IsBuilding());
        EXPECT_EQ(rebuild.GetOutputFolder(), folder);
        EXPECT_TRUE(listener.Heard.empty());
    }
    EXPECT_EQ(CountZombieChildren(), 0);
}

TEST_F(GameModuleRebuildTest, ChangeDuringABuildStartsOneMoreAfterItAndDropsItsResult)
{
    int started = 0;
    RebuildSettings settings = CopyProbeModule();
    // The original command maker is saved first, because the counting version assigned next calls
    // it.
    auto copy = settings.MakeCommand;
    settings.MakeCommand = [&started, copy](const std::string& folder) {
        ++started;
        return copy(folder);
    };
    GameModuleRebuild rebuild(settings);
    RecordingListener listener;
    rebuild.GetListeners().insert(&listener);

    ASSERT_TRUE(rebuild.BuildGameModule());
    const std::string first = rebuild.GetOutputFolder();
    // A request during a build returns false but is remembered. Two of them lead to one further
    // build, not two: started goes from 1 to 2 and stays there.
    EXPECT_FALSE(rebuild.BuildGameModule());
    EXPECT_FALSE(rebuild.BuildGameModule());
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(rebuild.IsBuildRequested());

    // This poll drops the outdated result without telling the listener and starts the follow-up
    // build in a new folder, which the second FinishBuild completes.
    FinishBuild(rebuild);
    EXPECT_TRUE(listener.Heard.empty());
    EXPECT_EQ(started, 2);
    EXPECT_NE(rebuild.GetOutputFolder(), first);

    FinishBuild(rebuild);
    EXPECT_EQ(listener.Heard, (std::vector<std::string>{"succeeded", "loaded"}));
    EXPECT_EQ(started, 2);
}

TEST_F(GameModuleRebuildTest, OutputFolderIsPrivateAndInTheTemporaryFolder)
{
    GameModuleRebuild rebuild(Command({"/bin/true"}));
    ASSERT_TRUE(rebuild.BuildGameModule());
    const std::string folder = rebuild.GetOutputFolder();
    // rfind with position 0 tests whether the folder's path begins with the temporary folder.
    EXPECT_EQ(folder.rfind(Temporary.Path, 0), 0u) << folder;
    EXPECT_EQ(folder.back(), '/');
    struct stat info{};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask strips the file type bits; 0700 gives access to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    FinishBuild(rebuild);
}

TEST_F(GameModuleRebuildTest, FolderWithBlanksAndAmpersandArrivesAsOneArgument)
{
    TestFolder awkward("with blanks & more ");
    // Replaces the fixture's TMPDIR for this test; TearDown still restores the value saved in
    // SetUp.
    setenv("TMPDIR", awkward.Path.c_str(), 1);
    RebuildSettings settings;
    // touch makes every argument; the one that matters is the output folder's.
    settings.MakeCommand = [](const std::string& folder) {
        std::vector<std::string> argv{"/usr/bin/touch"};
        // Takes the folder out of the real CMake command instead of using it directly, so that the
        // argument's own text is tested. An argument "-DVIREO_OUTPUT_DIR=/t/a b/" becomes "/t/a
        // b/arrived", which touch creates only if the blanks did not split it.
        for (const std::string& argument : MakeCMakeRebuildCommand("cmake", "x.cmake", "s", "b", folder))
            if (argument.rfind("-DVIREO_OUTPUT_DIR=", 0) == 0)
                argv.push_back(argument.substr(std::strlen("-DVIREO_OUTPUT_DIR=")) + "arrived");
        return argv;
    };
    GameModuleRebuild rebuild(settings);
    ASSERT_TRUE(rebuild.BuildGameModule());
    // touch writes no module, so the load complaint is expected and kept out of the test output.
    testing::internal::CaptureStderr();
    FinishBuild(rebuild);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::exists(rebuild.GetOutputFolder() + "arrived")) << rebuild.GetOutputFolder();
}

TEST_F(GameModuleRebuildTest, BuildRunsWithTheRuntimeCompileVariable)
{
    // The shell's test exits with 0 only when the variable is "true", so hearing "succeeded" shows
    // that the child received it. The quotes keep an unset variable from becoming a syntax error.
    GameModuleRebuild rebuild(Command({"/bin/sh", "-c", "test \"$VIREO_RUNTIME_COMPILE\" = true"}));
    RecordingListener listener;
    rebuild.GetListeners().insert(&listener);
    ASSERT_TRUE(rebuild.BuildGameModule());
    testing::internal::CaptureStderr();
    FinishBuild(rebuild);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(listener.Heard, (std::vector<std::string>{"succeeded"}));
}

TEST_F(GameModuleRebuildTest, UniqueNameFailureStartsNothing)
{
    RebuildSettings settings = Command({"/bin/true"});
    // A slash in the prefix makes it unusable as a folder name, so the build is refused before a
    // child is started.
    settings.FolderPrefix = "no/separators";
    GameModuleRebuild rebuild(settings);
    EXPECT_FALSE(rebuild.BuildGameModule());
    EXPECT_FALSE(rebuild.IsBuilding());
}

TEST_F(GameModuleRebuildTest, UnstartableBuildToolReturnsFalse)
{
    // The failed start is known at once through the return value, with no child to wait for and no
    // poll needed.
    GameModuleRebuild rebuild(Command({"/no/such/build-tool"}));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(rebuild.BuildGameModule());
    // A build that cannot start is not reported, and no output folder is taken over.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(rebuild.IsBuilding());
    EXPECT_EQ(rebuild.GetOutputFolder(), "");
}

TEST(GameModuleRebuildSettings, ProgramBuildsTheGameSourcesAgainstTheBuildsLibraries)
{
    const RebuildSettings settings = MakeDefaultRebuildSettings();
    ASSERT_TRUE(settings.MakeCommand);
    // The folder holds a blank and an ampersand and must come through as one unquoted argument.
    // The -D definitions stand before -P because CMake's script mode needs them defined before it
    // runs the script.
    EXPECT_EQ(settings.MakeCommand("/tmp/VireoBuild-a b&c/"),
              (std::vector<std::string>{VIREO_CMAKE_COMMAND, "-DVIREO_GAME_SOURCES=../src/Game",
                                        "-DVIREO_LIBRARY_DIR=bin", "-DVIREO_OUTPUT_DIR=/tmp/VireoBuild-a b&c/", "-P",
                                        "../src/Host/RebuildGame.cmake"}));
    EXPECT_EQ(settings.Environment, std::vector<std::string>{"VIREO_RUNTIME_COMPILE=true"});
    EXPECT_EQ(settings.ModuleFile, "Game.dll");
    EXPECT_TRUE(settings.BeforeUnload);
    // The program's rebuild is one object, idle until a change.
    EXPECT_EQ(&GetGameModuleRebuild(), &GetGameModuleRebuild());
    EXPECT_FALSE(GetGameModuleRebuild().IsBuilding());
    // With no build running, a poll must leave the object idle.
    PollGameModuleBuild();
    EXPECT_FALSE(GetGameModuleRebuild().IsBuilding());
}

// The real thing: CMake builds the game module from its sources.
TEST_F(GameModuleRebuildTest, RealRebuildOfTheGameModuleLoads)
{
    RebuildSettings settings;
    settings.MakeCommand = [](const std::string& folder) {
        // The paths come from compile-time definitions, unlike the relative ones in the default
        // settings.
        return MakeCMakeRebuildCommand(VIREO_CMAKE_COMMAND, VIREO_SOURCE_DIR "/src/Host/RebuildGame.cmake",
                                       VIREO_SOURCE_DIR "/src/Game", VIREO_LIBRARY_DIR, folder);
    };
    GameModuleRebuild rebuild(settings);
    RecordingListener listener;
    rebuild.GetListeners().insert(&listener);
    testing::internal::CaptureStdout();
    // Starts the build by reporting a change, so the path from notification to loaded module is
    // covered; the source file itself is not touched.
    rebuild.OnSourceChange({dck_Written, VIREO_SOURCE_DIR "/src/Game/GameEntry.cpp"});
    testing::internal::GetCapturedStdout();
    FinishBuild(rebuild);
    ASSERT_EQ(listener.Heard, (std::vector<std::string>{"succeeded", "loaded"}));
    // The rebuilt module has to export GameUpdate, while LoadModuleResource must not be found in
    // it.
    EXPECT_NE(GetProcAddress(rebuild.GetRebuiltModule(), "GameUpdate"), nullptr);
    EXPECT_EQ(GetProcAddress(rebuild.GetRebuiltModule(), "LoadModuleResource"), nullptr);
}
}
