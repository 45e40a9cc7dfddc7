/*
 * Tests the Windows-style layer on a POSIX system: module names mapped to shared objects,
 * libraries loaded and searched by entry point, and child processes started, polled and killed.
 * Name mapping and child endings are tables run through parameterised tests; the other cases are
 * written out singly. Process tests that wait for an end go through Start and Finish, then read
 * the exit code or signal from the object.
 */
#include "Windows/ChildProcess.h"
#include "Windows/Library.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

using namespace Vireo::Windows;

namespace
{
struct NameCase
{
    // Becomes the test's name suffix, so it must be unique in the table and hold no spaces or
    // punctuation.
    const char* name;
    const char* given;
    std::string expected;
};

class ModuleNames : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(ModuleNames, MapToSharedObjects)
{
    EXPECT_EQ(MapModuleName(GetParam().given), GetParam().expected);
}

// A .dll name gets the lib prefix and .so ending, with backslashes turned into slashes; without a
// folder it is placed beside the program. The names without .dll come back as given.
INSTANTIATE_TEST_SUITE_P(
    Windows, ModuleNames,
    ::testing::Values(NameCase{"DllBesideTheProgram", "Game.dll", GetExecutableFolder() + "libGame.so"},
                      NameCase{"DllInAFolder", "/tmp/out/Game.dll", "/tmp/out/libGame.so"},
                      NameCase{"BackslashFolder", "out\\dir\\Game.dll", "out/dir/libGame.so"},
                      NameCase{"SharedObjectPath", "/usr/lib/x.so", "/usr/lib/x.so"},
                      NameCase{"PlainName", "libm.so.6", "libm.so.6"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Library, MissingModuleGivesNullAndTheLoaderReason)
{
    EXPECT_EQ(LoadLibraryA("/no/such/folder/Game.dll"), nullptr);
    const std::string reason = GetLastLoadError();
    // The message names the mapped path, not the .dll that was asked for.
    EXPECT_NE(reason.find("/no/such/folder/libGame.so"), std::string::npos) << reason;
    EXPECT_NE(reason.find("No such file"), std::string::npos) << reason;
}

TEST(Library, EntryPointsAreFoundByNameAndMissingOnesNamed)
{
    HMODULE module = LoadLibraryA(VIREO_HOST_TEST_MODULE_PATH);
    ASSERT_NE(module, nullptr) << GetLastLoadError();
    EXPECT_NE(GetProcAddress(module, "GameUpdate"), nullptr);
    // A lookup that succeeds leaves no error text, so the GameRestart text below can only come
    // from the failed lookup.
    EXPECT_EQ(GetLastLoadError(), "");
    EXPECT_EQ(GetProcAddress(module, "GameRestart"), nullptr);
    EXPECT_NE(GetLastLoadError().find("GameRestart"), std::string::npos);
    EXPECT_TRUE(FreeLibrary(module));
}

// Waits for the child's end without reaping it, then lets the object poll.
ChildProcess::State Finish(ChildProcess& child)
{
    siginfo_t info{};
    // WNOWAIT leaves the ended child to be reaped, so the Poll below can still collect its status.
    // Only an interrupted wait is tried again.
    while (waitid(P_PID, id_t(child.GetProcessId()), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR)
    {
    }
    return child.Poll();
}

struct ExitCase
{
    const char* name;
    std::vector<std::string> argv;
    ChildProcess::State state;
    int exitCode;
    int signal;
};

class ChildExits : public ::testing::TestWithParam<ExitCase>
{
};

TEST_P(ChildExits, ReportTheirEnd)
{
    const ExitCase& c = GetParam();
    ChildProcess child;
    ASSERT_TRUE(child.Start(c.argv)) << child.GetError();
    EXPECT_EQ(Finish(child), c.state);
    EXPECT_EQ(child.GetExitCode(), c.exitCode);
    EXPECT_EQ(child.GetSignal(), c.signal);
    EXPECT_EQ(child.Succeeded(), c.state == ChildProcess::State::Exited && c.exitCode == 0);
    // Reaped: the process id is gone.
    EXPECT_EQ(waitpid(child.GetProcessId(), nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// Only the low eight bits of an exit status survive, so 259 arrives as 259 - 256 = 3. A child
// ended by a signal has exit code -1.
INSTANTIATE_TEST_SUITE_P(
    Processes, ChildExits,
    ::testing::Values(ExitCase{"True", {"/bin/true"}, ChildProcess::State::Exited, 0, 0},
                      ExitCase{"False", {"/bin/false"}, ChildProcess::State::Exited, 1, 0},
                      ExitCase{"ExitCode259", {"/bin/sh", "-c", "exit 259"}, ChildProcess::State::Exited, 3, 0},
                      ExitCase{"FoundInPath", {"true"}, ChildProcess::State::Exited, 0, 0},
                      ExitCase{"Killed", {"/bin/sh", "-c", "kill -TERM $$"}, ChildProcess::State::Signalled, -1,
                               SIGTERM}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChildProcess, RunningChildAnswersStillActiveUntilKilled)
{
    ChildProcess child;
    ASSERT_TRUE(child.Start({"/bin/sleep", "60"}));
    EXPECT_EQ(child.Poll(), ChildProcess::State::Running);
    EXPECT_EQ(child.GetExitCode(), k_StillActive);
    // An object with a running child refuses a second Start and keeps hold of the first child.
    EXPECT_FALSE(child.Start({"/bin/true"}));
    EXPECT_TRUE(child.Kill(SIGKILL));
    EXPECT_EQ(Finish(child), ChildProcess::State::Signalled);
    EXPECT_EQ(child.GetSignal(), SIGKILL);
}

TEST(ChildProcess, ArgumentsArriveWholeAndNoShellReadsThem)
{
    const std::string awkward = "two words & $HOME; `true` | x";
    ChildProcess child;
    // After -c and the script, sh takes the next argument as $0, so the two awkward strings become
    // $1 and $2.
    ASSERT_TRUE(child.Start({"/bin/sh", "-c", "test \"$1\" = \"$2\"", "sh", awkward, awkward}));
    EXPECT_EQ(Finish(child), ChildProcess::State::Exited);
    EXPECT_EQ(child.GetExitCode(), 0);
}

TEST(ChildProcess, EnvironmentIsTheParentsWithTheGivenValuesOverIt)
{
    setenv("VIREO_CHILD_KEPT", "kept", 1);
    setenv("VIREO_CHILD_REPLACED", "old", 1);
    ChildProcess child;
    // The grep count of 1 shows that the given value replaces the parent's entry rather than
    // standing beside it.
    ASSERT_TRUE(child.Start({"/bin/sh", "-c",
                             "test \"$VIREO_CHILD_KEPT\" = kept && test \"$VIREO_CHILD_REPLACED\" = new && "
                             "test \"$(env | grep -c '^VIREO_CHILD_REPLACED=')\" = 1"},
                            {"VIREO_CHILD_REPLACED=new"}));
    EXPECT_EQ(Finish(child), ChildProcess::State::Exited);
    EXPECT_EQ(child.GetExitCode(), 0);
}

TEST(ChildProcess, DescriptorsOfTheParentAreNotInherited)
{
    const int inheritable = open("/dev/null", O_RDONLY); // no O_CLOEXEC
    ASSERT_GE(inheritable, 3);
    ChildProcess child;
    ASSERT_TRUE(child.Start({"/bin/sh", "-c", "test ! -e /proc/self/fd/" + std::to_string(inheritable)}));
    EXPECT_EQ(Finish(child), ChildProcess::State::Exited);
    EXPECT_EQ(child.GetExitCode(), 0);
    close(inheritable);
}

TEST(ChildProcess, MissingProgramFailsToStart)
{
    ChildProcess child;
    EXPECT_FALSE(child.Start({"/no/such/program"}));
    EXPECT_NE(child.GetError().find("/no/such/program"), std::string::npos);
    // An empty argument list names no program, so it is refused as well and the state stays
    // NotStarted.
    EXPECT_FALSE(child.Start({}));
    EXPECT_EQ(child.GetState(), ChildProcess::State::NotStarted);
}
}
