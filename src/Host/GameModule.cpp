/*
 * Loads a game module by name and resolves its six entry points, all or nothing, through functions
 * the caller supplies.
 */
#include "Host/GameModule.h"

namespace Vireo
{
bool GameModule::Load(const char* name, const std::function<HMODULE(const char*)>& loadLibrary,
                      const std::function<void*(HMODULE, const char*)>& getProcAddress,
                      const std::function<std::string()>& lastError, std::string& error)
{
    *this = GameModule();
    HMODULE module = loadLibrary(name);
    if (!module)
    {
        error = std::string("cannot load the game module \"") + name + "\": " + lastError();
        return false;
    }
    struct Entry
    {
        const char* name;
        void** slot;
    };
    // Addresses are gathered here first, so a failed lookup leaves every member null, as the reset
    // at the top set them.
    void* found[6] = {};
    const Entry entries[] = {{"GameSetAllocator", &found[0]}, {"GameLoad", &found[1]},
                             {"GameInitialize", &found[2]},   {"GameUpdate", &found[3]},
                             {"GameUninitialize", &found[4]}, {"GameUnload", &found[5]}};
    for (const Entry& entry : entries)
    {
        *entry.slot = getProcAddress(module, entry.name);
        if (!*entry.slot)
        {
            // The search ends at the first missing entry, so the message names that one even if
            // later ones are missing too.
            error = std::string("the game module \"") + name + "\" has no entry point " + entry.name + ": " +
                    lastError();
            return false;
        }
    }
    // Reached only with all six addresses found: a non-null Module means every entry can be
    // called.
    Module = module;
    GameSetAllocator = reinterpret_cast<SetAllocatorFunction>(found[0]);
    GameLoad = reinterpret_cast<EntryFunction>(found[1]);
    GameInitialize = reinterpret_cast<EntryFunction>(found[2]);
    GameUpdate = reinterpret_cast<EntryFunction>(found[3]);
    GameUninitialize = reinterpret_cast<EntryFunction>(found[4]);
    GameUnload = reinterpret_cast<EntryFunction>(found[5]);
    return true;
}
}
