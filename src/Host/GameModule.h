#pragma once

#include "Core/Core_IAllocator.h"
#include "Windows/Types.h"

#include <functional>
#include <string>

namespace Vireo
{
// The game module's six entry points, all looked up when it is loaded.
struct GameModule
{
    using SetAllocatorFunction = New::IAllocator* (*)(New::IAllocator*);
    using EntryFunction = void (*)();

    HMODULE Module = nullptr;
    SetAllocatorFunction GameSetAllocator = nullptr;
    EntryFunction GameLoad = nullptr;
    EntryFunction GameInitialize = nullptr;
    EntryFunction GameUpdate = nullptr;
    EntryFunction GameUninitialize = nullptr;
    EntryFunction GameUnload = nullptr;

    // Loads the module and finds every entry. False, with what is missing and
    // why in error, when the module or any entry cannot be found; nothing of
    // the module has then run but its static initialisers.
    bool Load(const char* name, const std::function<HMODULE(const char*)>& loadLibrary,
              const std::function<void*(HMODULE, const char*)>& getProcAddress,
              const std::function<std::string()>& lastError, std::string& error);
};
}
