/*
 * Rebuilds the game module in a child process while the program runs, then swaps the result in. A
 * changed source file starts a build, and a regular poll notices when the process has ended.
 * Requests made during a build collapse into one follow-up build, whose output replaces the
 * outdated one. After a success the listeners are told, the new module is loaded, and only then is
 * the previous rebuilt module unloaded. The free functions at the end work on one shared instance.
 */
#include "Host/GameModuleRebuild.h"

#include "Core/Core_EventDispatcher.h"
#include "Reflection/Reflection.h"
#include "Util/FileSystem.h"
#include "Windows/Library.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstring>

namespace Vireo::Loader
{
namespace
{
// An address inside the loaded library: its dynamic section.
const void* AddressInside(HMODULE module)
{
    link_map* map = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map)
        return nullptr;
    return map->l_ld;
}
}

// The definitions stand before -P because CMake gives a script only the variables defined ahead of
// it.
std::vector<std::string> MakeCMakeRebuildCommand(const std::string& cmakeProgram, const std::string& script,
                                                 const std::string& gameSources, const std::string& libraryFolder,
                                                 const std::string& outputFolder)
{
    // Each value is one argument: no shell ever splits or interprets it.
    return {cmakeProgram,
            "-DVIREO_GAME_SOURCES=" + gameSources,
            "-DVIREO_LIBRARY_DIR=" + libraryFolder,
            "-DVIREO_OUTPUT_DIR=" + outputFolder,
            "-P",
            script};
}

GameModuleRebuild::GameModuleRebuild(RebuildSettings settings) : m_Settings(std::move(settings)) {}

GameModuleRebuild::~GameModuleRebuild() = default;

void GameModuleRebuild::OnSourceChange(const DirectoryChange& change)
{
    // The moved-to kind also catches a save that writes a temporary file and renames it to the
    // source's name.
    if (change.Kind != dck_Written && change.Kind != dck_MovedTo)
        return;
    char extension[8];
    if (!FileSystem::ParseExtension(change.FilePath, extension, sizeof(extension)))
        return;
    // The comparison is exact and case-sensitive, so ".hpp" or ".CPP" starts nothing.
    if (std::strcmp(extension, ".cpp") != 0 && std::strcmp(extension, ".h") != 0)
        return;
    std::printf("Change to '%s' detected. Beginning recompilation...\n", change.FilePath);
    std::fflush(stdout);
    BuildGameModule();
}

bool GameModuleRebuild::BuildGameModule()
{
    // A second build would write the same tree; it waits for the running one.
    if (m_Build)
    {
        // A flag, not a count: three saves during one build lead to a single further build.
        m_BuildAgain = true;
        return false;
    }
    m_BuildAgain = false;
    if (!m_Settings.MakeCommand)
        return false;
    const std::string folder = FileSystem::CreatePrivateDirectory(m_Settings.FolderPrefix.c_str());
    if (folder.empty())
        return false;
    auto build = std::make_unique<Windows::ChildProcess>();
    // Quietly, like a build that fails: the caller sees only the false.
    if (!build->Start(m_Settings.MakeCommand(folder), m_Settings.Environment))
        return false;
    // The members change only once the process has started, so a failed start leaves
    // m_OutputFolder naming the last started build.
    m_Build = std::move(build);
    m_OutputFolder = folder;
    return true;
}

void GameModuleRebuild::PollGameModuleBuild()
{
    if (!m_Build)
        return;
    if (m_Build->Poll() == Windows::ChildProcess::State::Running)
        return;
    // The result is read before the reset below, which destroys the process object.
    const bool succeeded = m_Build->Succeeded();
    // Must come before the follow-up build, as BuildGameModule would otherwise see a running build
    // and merely set the flag again.
    m_Build.reset();
    // Sources changed while it ran: its module is already stale.
    if (m_BuildAgain)
    {
        BuildGameModule();
        return;
    }
    if (!succeeded)
        return;
    for (ModuleChangeListener* listener : m_Listeners)
        listener->OnBuildSucceeded();
    // Null until a rebuilt module has been loaded, so the first rebuild sends no unloading notice
    // and unloads nothing.
    HMODULE previous = m_RebuiltModule;
    if (previous)
    {
        for (ModuleChangeListener* listener : m_Listeners)
            listener->OnModuleUnloading();
        m_RebuiltModule = nullptr;
    }
    // The old module is still mapped here, so a failed load can put its handle back.
    if (!LoadRebuiltGameModule())
    {
        m_RebuiltModule = previous;
        return;
    }
    if (previous)
        i_Unload(previous);
}

bool GameModuleRebuild::LoadRebuiltGameModule()
{
    // The folder must end in '/', as the file name is appended directly.
    const std::string path = m_OutputFolder + m_Settings.ModuleFile;
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module)
    {
        std::fprintf(stderr, "Rebuild: the rebuilt game module did not load (%s); the running one stays\n",
                     Windows::GetLastLoadError().c_str());
        return false;
    }
    m_RebuiltModule = module;
    for (ModuleChangeListener* listener : m_Listeners)
        listener->OnModuleLoaded();
    return true;
}

void GameModuleRebuild::i_Unload(HMODULE module)
{
    // The hook runs while the module is still mapped, since finding an address inside it needs a
    // live handle.
    if (m_Settings.BeforeUnload)
        if (const void* address = AddressInside(module))
            m_Settings.BeforeUnload(address);
    FreeLibrary(module);
}

RebuildSettings MakeDefaultRebuildSettings()
{
    RebuildSettings settings;
    settings.MakeCommand = [](const std::string& folder) {
        return MakeCMakeRebuildCommand(VIREO_CMAKE_COMMAND, "../src/Host/RebuildGame.cmake", "../src/Game", "bin",
                                       folder);
    };
    // Both calls use the address to tell which module's event records and types to drop before its
    // code is unmapped.
    settings.BeforeUnload = [](const void* address) {
        EventDispatcher::ReleaseModuleRecords(address);
        Reflection::RemoveModuleTypes(address);
    };
    return settings;
}

GameModuleRebuild& GetGameModuleRebuild()
{
    // Constructed on the first call, then shared by the three functions below.
    static GameModuleRebuild rebuild(MakeDefaultRebuildSettings());
    return rebuild;
}

bool BuildGameModule()
{
    return GetGameModuleRebuild().BuildGameModule();
}

void PollGameModuleBuild()
{
    GetGameModuleRebuild().PollGameModuleBuild();
}

bool LoadRebuiltGameModule()
{
    return GetGameModuleRebuild().LoadRebuiltGameModule();
}
}
