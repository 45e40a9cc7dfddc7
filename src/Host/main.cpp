/*
 * Reads the command line, prepares the process and hands over to Host::Run, whose result becomes
 * the exit code. A bad command line exits with 2, and an output that cannot be written with
 * k_Failure, both before the engine starts. Signals reach the frame loop through g_StopRequested,
 * whose address travels in the options.
 */
#include "Core/Core_Mallocator.h"
#include "Core/Resources/Core_CoreResourceProvider.h"
#include "Core/Resources/Core_GraphicsResourceProvider.h"
#include "Host/EngineCalls.h"
#include "Host/GameModuleRebuild.h"
#include "Host/Host.h"
#include "Host/HostOptions.h"
#include "Util/DirectoryWatcher.h"

#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace
{
// Libraries free their last blocks after main's objects are gone: the
// allocator is never destroyed.
union AllocatorHolder
{
    New::Mallocator Instance;
    constexpr AllocatorHolder() : Instance() {}
    ~AllocatorHolder() {}
};
// constinit has the allocator ready before any constructor that runs at start-up could ask it for
// memory.
constinit AllocatorHolder g_Allocator;
Vireo::CoreResourceProvider g_CoreProvider;
Vireo::GraphicsResourceProvider g_GraphicsProvider;

volatile std::sig_atomic_t g_StopRequested = 0;

void RequestStop(int)
{
    // A handler may do very little; storing to a volatile sig_atomic_t is allowed. The frame loop
    // sees the flag at the end of its pass and shuts down normally.
    g_StopRequested = 1;
}

Vireo::DirectoryWatcher g_Watcher(32);
Vireo::Loader::_recompiler g_Recompiler(Vireo::Loader::GetGameModuleRebuild());
}

int main(int argc, char** argv)
{
    Vireo::HostOptions options;
    std::string error;
    if (!Vireo::ParseHostArguments(argc, argv, options, error))
    {
        std::fprintf(stderr, "Vireo: %s\n%s", error.c_str(), Vireo::GetHostUsage());
        return 2;
    }
    // Set before the engine starts, so code that looks at the variable instead of the options also
    // runs headless.
    if (options.Headless)
        setenv("VIREO_HEADLESS", "1", 1);
    // Checked now because the files are completed at the end of a run, when a bad path would cost
    // the whole run.
    if (!Vireo::CheckHostOutputs(options, error))
    {
        std::fprintf(stderr, "Vireo: %s\n", error.c_str());
        return Vireo::Host::k_Failure;
    }
    options.StopRequested = &g_StopRequested;
    struct sigaction action = {};
    action.sa_handler = &RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);

    struct stat info;
    // The path is relative to the working directory. Without the source folder the program runs
    // without watching for changes.
    if (stat("../src/Game/", &info) == 0 && S_ISDIR(info.st_mode))
        g_Watcher.Watch("../src/Game/", &g_Recompiler, true);

    // Host keeps a reference to this table, so it is declared first and outlives the host.
    const Vireo::HostCalls calls = Vireo::MakeEngineCalls(g_Watcher, Vireo::Loader::GetGameModuleRebuild(), g_CoreProvider,
                                                          g_GraphicsProvider);
    Vireo::Host host(calls, g_Allocator.Instance);
    return host.Run(options);
}
