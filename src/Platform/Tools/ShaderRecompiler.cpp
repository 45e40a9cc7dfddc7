/*
 * Ties a recursive folder watch to one reload callback. Initialize builds the state in a local and
 * puts it in g_State only once the watch stands, so a failed start leaves nothing behind. Poll
 * drains the watcher, whose listener merely raises a flag, and then runs the callback at most
 * once. No lock guards g_State, so the calls belong on one thread.
 */
#include "Tools/ShaderRecompiler.h"

#include "Util/DirectoryChangeListener.h"
#include "Util/DirectoryWatcher.h"
#include "Util/FileSystem.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{
constexpr unsigned k_MaxWatchedFolders = 32;

class ShaderChanges final : public Vireo::DirectoryChangeListener
{
public:
    void OnDirectoryChange(const Vireo::DirectoryChange& change) override
    {
        // Waits for the close or the rename; reacting to dck_Modified could reload a half-written
        // file.
        if (change.Kind != Vireo::dck_Written && change.Kind != Vireo::dck_MovedTo)
            return;
        // The longest match, ".hlsli", takes 6 characters plus the null, 7 of these 8 bytes.
        char extension[8];
        if (!Vireo::FileSystem::ParseExtension(change.FilePath, extension, sizeof(extension)))
            return;
        if (std::strcmp(extension, ".hlsl") == 0 || std::strcmp(extension, ".hlsli") == 0)
            Pending = true;
    }

    bool Pending = false;
};

struct RecompilerState
{
    RecompilerState() : Watcher(k_MaxWatchedFolders) {}

    Vireo::DirectoryWatcher Watcher;
    ShaderChanges Changes;
    std::function<void()> Reload;
    std::string CompiledFolder;
    unsigned Reloads = 0;
};

std::unique_ptr<RecompilerState> g_State;
}

bool ShaderRecompiler::Initialize(const char* sourceFolder, const char* compiledFolder, std::function<void()> reload)
{
    if (g_State || !sourceFolder || !*sourceFolder || !reload)
        return false;
    auto state = std::make_unique<RecompilerState>();
    if (!state->Watcher.Watch(sourceFolder, &state->Changes, true))
        return false;
    state->Reload = std::move(reload);
    state->CompiledFolder = compiledFolder ? compiledFolder : "";
    g_State = std::move(state);
    return true;
}

void ShaderRecompiler::Poll()
{
    if (!g_State)
        return;
    g_State->Watcher.Poll();
    if (!g_State->Changes.Pending)
        return;
    // Cleared before the callback, so that a Reload that throws or polls again does not find the
    // same batch pending.
    g_State->Changes.Pending = false;
    ++g_State->Reloads;
    g_State->Reload();
}

void ShaderRecompiler::Uninitialize()
{
    if (!g_State)
        return;
    g_State->Watcher.Unwatch(&g_State->Changes);
    g_State.reset();
}

unsigned ShaderRecompiler::GetReloadCount()
{
    return g_State ? g_State->Reloads : 0;
}
