#pragma once
#include "Core/Core_AllocatorSlot.h"
#include "Core/Core_Handle.h"
#include "Core/Core_MapValueAdapter.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

namespace Vireo
{
class Type;

// Allocator of the type spooler: plain malloc, usable by static initialisers
// before any allocator is handed over.
template <class T>
class SpoolerAllocator
{
public:
    using value_type = T;
    SpoolerAllocator() noexcept = default;
    template <class U>
    SpoolerAllocator(const SpoolerAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t count);
    void deallocate(T* memory, std::size_t) noexcept;
    template <class U>
    bool operator==(const SpoolerAllocator<U>&) const noexcept
    {
        return true;
    }
};

using SpoolCallback = void (*)(const std::string& name);

// A queued registration {name, spool callback}; the name has static lifetime
// in the queuing module.
using SpoolEntry = std::pair<const char*, SpoolCallback>;

using TypeSpooler = std::unordered_map<std::uint32_t, SpoolEntry, std::hash<std::uint32_t>, std::equal_to<>,
                                       SpoolerAllocator<std::pair<const std::uint32_t, SpoolEntry>>>;
using TypeHashMap = std::unordered_map<std::uint32_t, Handle<Type>, std::hash<std::uint32_t>, std::equal_to<>,
                                       New::StlAllocator<std::pair<const std::uint32_t, Handle<Type>>>>;
using TypeMap =
    std::map<std::string, Handle<Type>, std::less<>, New::StlAllocator<std::pair<const std::string, Handle<Type>>>>;

// The one shared type store of the process: the core library, the renderer-facing
// code and the game module register into it. Main thread only, except queuing,
// which runs in static initialisation on the loading thread.
class Reflection
{
public:
    // The engine allocator for type records and handle blocks; set before Initialize.
    static void SetAllocator(New::IAllocator* allocator);
    static New::IAllocator& GetAllocator();

    // Defines every queued type.
    static void Initialize();
    // Destroys every type (other holders see them removed); the queued
    // registrations stay catalogued, so Initialize may run again.
    static void Uninitialize();

    // The type registered under name; empty when none.
    static Handle<Type> GetType(const std::string& name);
    // The type with the type id; empty when none is defined.
    static Handle<Type> GetTypeByHash(std::uint32_t typeHash);
    // Every type in name order; defines the queued ones first.
    static MapValueAdapter<const TypeMap> GetTypes();
    // Runs every queued registration that has not run yet.
    static void DefineSpooledTypes();

    // Removes every type and queued registration of the shared library that holds
    // address (any function or object of it). Each library that registers types
    // does this itself when it is unloaded; calling it earlier is harmless.
    // Returns the number of types removed.
    static std::size_t RemoveModuleTypes(const void* addressInModule);

    static TypeSpooler& i_GetTypeSpooler();
    static TypeHashMap& i_GetTypeHashMap();
    static TypeMap& i_GetTypeMap();

    // Queues a registration; a type id already catalogued keeps its first entry.
    static void i_SpoolType(std::uint32_t typeHash, const char* name, SpoolCallback callback,
                            const void* moduleAddress);
    // Runs the queued registration of a type id, if any, and removes it from the queue.
    static void i_RunSpooledType(std::uint32_t typeHash);
    // Enters a newly created type into both maps (an existing name or id stays).
    static void i_EnterType(const Handle<Type>& type);

    static void* i_Malloc(std::size_t size);
    static void i_Free(void* memory);

    // Deleter of type records.
    static void i_Handle_Type_Deleter(void* type);

    // Base address of the shared library (or program) holding address.
    static const void* i_ModuleOf(const void* address);

    // Prints the un-catalogued type message and ends the program.
    [[noreturn]] static void i_UncataloguedType();
};

template <class T>
T* SpoolerAllocator<T>::allocate(std::size_t count)
{
    void* memory = Reflection::i_Malloc(count * sizeof(T));
    return static_cast<T*>(memory);
}
template <class T>
void SpoolerAllocator<T>::deallocate(T* memory, std::size_t) noexcept
{
    Reflection::i_Free(memory);
}
} // namespace Vireo
