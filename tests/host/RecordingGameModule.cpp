// A game module that records which of its entry points ran, for the host tests.

namespace New
{
class IAllocator;
}

extern "C"
{
using Recorder = void (*)(const char* entry);
using UpdateHook = void (*)();

// Both pointers stay null until HostTestModuleSetRecorder runs, so an entry point called before
// that records nothing instead of crashing.
static Recorder g_Recorder = nullptr;
static UpdateHook g_UpdateHook = nullptr;

static void Record(const char* entry)
{
    if (g_Recorder)
        g_Recorder(entry);
}

__attribute__((visibility("default"))) void HostTestModuleSetRecorder(Recorder recorder, UpdateHook updateHook)
{
    g_Recorder = recorder;
    g_UpdateHook = updateHook;
}

// Hands back the very pointer it got, so null comes back as null.
__attribute__((visibility("default"))) New::IAllocator* GameSetAllocator(New::IAllocator* allocator)
{
    Record("GameSetAllocator");
    return allocator;
}
__attribute__((visibility("default"))) void GameLoad() { Record("GameLoad"); }
__attribute__((visibility("default"))) void GameInitialize() { Record("GameInitialize"); }
__attribute__((visibility("default"))) void GameUpdate()
{
    Record("GameUpdate");
    // The hook runs after the entry is recorded, so a recorder has already seen GameUpdate when
    // the hook acts.
    if (g_UpdateHook)
        g_UpdateHook();
}
__attribute__((visibility("default"))) void GameUninitialize() { Record("GameUninitialize"); }
__attribute__((visibility("default"))) void GameUnload() { Record("GameUnload"); }
}
