#pragma once

#include "Host/ModuleChangeListener.h"
#include "Util/DirectoryChangeListener.h"
#include "Windows/ChildProcess.h"
#include "Windows/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace Vireo::Loader
{
// How a rebuild is run; the defaults build the game module with CMake.
struct RebuildSettings
{
    // The build's argument vector for an output folder (ending in '/').
    std::function<std::vector<std::string>(const std::string& outputFolder)> MakeCommand;
    // Set over the host's environment for the build.
    std::vector<std::string> Environment{"VIREO_RUNTIME_COMPILE=true"};
    // Prefix of the private output folder made in the temporary folder.
    std::string FolderPrefix = "VireoBuild-";
    // File name of the built module inside the output folder.
    std::string ModuleFile = "Game.dll";
    // Runs before a rebuilt module is unloaded, with an address inside it.
    std::function<void(const void* addressInModule)> BeforeUnload;
};

// The default command: `cmake -D... -P RebuildGame.cmake`, which builds only
// the game target in Release against the libraries in libraryFolder.
std::vector<std::string> MakeCMakeRebuildCommand(const std::string& cmakeProgram, const std::string& script,
                                                 const std::string& gameSources, const std::string& libraryFolder,
                                                 const std::string& outputFolder);

// The runtime rebuild of the game module: one build at a time, polled once a
// frame, its module loaded from a private folder when it succeeds.
class GameModuleRebuild
{
public:
    explicit GameModuleRebuild(RebuildSettings settings);
    // Waits for nothing: a running build is killed and reaped; the loaded
    // rebuilt module stays mapped.
    ~GameModuleRebuild();

    // The watcher's filter: kinds 6 and 7 of a ".cpp" or ".h" file start a build.
    void OnSourceChange(const DirectoryChange& change);
    // Starts a build; while one runs, asks for one more after it. True when a
    // process was started.
    bool BuildGameModule();
    // Once a frame: reaps an ended build and acts on its result.
    void PollGameModuleBuild();
    // Loads the module of the last started build; true when it loaded.
    bool LoadRebuiltGameModule();

    std::unordered_set<ModuleChangeListener*>& GetListeners() { return m_Listeners; }
    bool IsBuilding() const { return m_Build != nullptr; }
    bool IsBuildRequested() const { return m_BuildAgain; }
    const std::string& GetOutputFolder() const { return m_OutputFolder; }
    HMODULE GetRebuiltModule() const { return m_RebuiltModule; }

private:
    void i_Unload(HMODULE module);

    RebuildSettings m_Settings;
    std::unordered_set<ModuleChangeListener*> m_Listeners;
    std::unique_ptr<Windows::ChildProcess> m_Build;
    bool m_BuildAgain = false;
    std::string m_OutputFolder;
    HMODULE m_RebuiltModule = nullptr;
};

// The program's settings: CMake rebuilds "../src/Game" against "bin" (both
// relative to the build folder the program runs in); a module is unloaded
// after its event records and types are released.
RebuildSettings MakeDefaultRebuildSettings();
// The program's one rebuild, made with the default settings on first use.
GameModuleRebuild& GetGameModuleRebuild();
// The operations of the program's rebuild.
bool BuildGameModule();
void PollGameModuleBuild();
bool LoadRebuiltGameModule();

// The process-wide watcher listener that hands source changes to a rebuild.
class _recompiler final : public DirectoryChangeListener
{
public:
    explicit _recompiler(GameModuleRebuild& rebuild) : m_Rebuild(rebuild) {}
    void OnDirectoryChange(const DirectoryChange& change) override { m_Rebuild.OnSourceChange(change); }

private:
    GameModuleRebuild& m_Rebuild;
};
}
