/*
 * Holds the process's types and the registrations that create them. Registrations are queued
 * during static initialisation, entered in a lasting catalogue and in a pending queue; running one
 * calls its callback and takes it off the queue, and new types are entered by name and by hash.
 * Lookups by name may run a pending registration and are remembered per thread. Tearing down
 * destroys the types and refills the queue from the catalogue, while unloading a module removes
 * its types and its catalogue entries.
 */
#include "Reflection/Reflection.h"

#include "Reflection/Type.h"

#include <atomic>
#include <cstdio>
#include <cxxabi.h>
#include <dlfcn.h>
#include <exception>
#include <vector>

namespace New
{
namespace
{
// Constant initialisation makes the slot usable by static initialisers that run before this
// library's own.
constinit AllocatorSlot g_EngineAllocator;
}

IAllocator& EngineAllocator() { return g_EngineAllocator.Get(); }
} // namespace New

namespace Vireo
{
// Hashes the readable type name, falling back to the raw name when demangling fails. The hash
// serves as the type id, so it follows from the name and not from the address of the type_info.
std::uint32_t TypeInfoHash(const std::type_info& type)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status != 0 || readable == nullptr)
        return TypeNameHash(type.name());
    const std::uint32_t hash = TypeNameHash(readable);
    // __cxa_demangle returns memory from malloc, which the caller must free.
    std::free(readable);
    return hash;
}

namespace
{
// A registration as queued, with the module that queued it.
struct CatalogueEntry
{
    SpoolEntry Entry;
    const void* Module = nullptr;
};
using Catalogue = std::unordered_map<std::uint32_t, CatalogueEntry, std::hash<std::uint32_t>, std::equal_to<>,
                                     SpoolerAllocator<std::pair<const std::uint32_t, CatalogueEntry>>>;

// Built on first use (static initialisers of other libraries queue into it) and
// never destroyed, so late static destructors can still release their types.
struct TypeStore
{
    // Every registration ever queued, so types can be defined again after
    // Uninitialize; the spooler holds those not defined yet.
    Catalogue AllEntries;
    TypeSpooler Pending;
    TypeHashMap ByHash;
    TypeMap ByName;
};

TypeStore& Store()
{
    // Memory comes straight from malloc, so creating the store object needs no engine allocator.
    static TypeStore* s_Store = ::new (std::malloc(sizeof(TypeStore))) TypeStore();
    return *s_Store;
}

const char* const k_UncataloguedMessage =
    "Attempting to reference un-catalogued and un-spooled Type! Did you forget to add the Type?";

// Breaks the links between records, then destroys them: every other holder
// (the caches of each library) sees its type removed.
void DestroyTypes(std::vector<Handle<Type>>& types)
{
    // Two passes: all links are cleared while every record still exists, and only then are records
    // destroyed. Destroying in the first pass could leave a later i_Clear reaching a record that
    // is already gone.
    for (Handle<Type>& type : types)
        if (type.IsValid())
            type->i_Clear();
    for (Handle<Type>& type : types)
        type.i_Destroy();
    types.clear();
}
} // namespace

void Reflection::SetAllocator(New::IAllocator* allocator) { New::g_EngineAllocator.Set(allocator); }

New::IAllocator& Reflection::GetAllocator() { return New::EngineAllocator(); }

namespace
{
// Lookups by name answered per thread: readers ask for the same few component
// types thousands of times. Any change to the names' map moves the generation
// on, which drops every entry (map entries stay put until erased).
std::atomic<std::uint32_t> s_NamesGeneration{1};

// One remembered lookup. Generation 0 marks an unused slot, since the shared counter starts at 1,
// so the null Entry is not followed.
struct NameMemo
{
    std::uint32_t Generation = 0;
    const TypeMap::value_type* Entry = nullptr;
};

constexpr std::size_t k_NameSlots = 64;
thread_local NameMemo t_NameMemo[k_NameSlots];

void NamesChanged() { s_NamesGeneration.fetch_add(1, std::memory_order_relaxed); }
} // namespace

void Reflection::Initialize() { DefineSpooledTypes(); }

// Collects handles first, then empties both maps and moves the generation on, so that lookups no
// longer reach the types while they are being destroyed.
void Reflection::Uninitialize()
{
    TypeStore& store = Store();
    std::vector<Handle<Type>> types;
    types.reserve(store.ByHash.size() + store.ByName.size());
    for (auto& entry : store.ByHash)
        types.push_back(entry.second);
    // Adds types whose hash is not in the other map, so a type present in both is listed once.
    for (auto& entry : store.ByName)
        if (store.ByHash.find(entry.second->GetTypeHash()) == store.ByHash.end())
            types.push_back(entry.second);
    store.ByHash.clear();
    store.ByName.clear();
    NamesChanged();
    DestroyTypes(types);
    // Every catalogued registration is queued again, including those that had already run.
    store.Pending.clear();
    for (const auto& entry : store.AllEntries)
        store.Pending.emplace(entry.first, entry.second.Entry);
}

Handle<Type> Reflection::GetType(const std::string& name)
{
    TypeStore& store = Store();
    const std::uint32_t generation = s_NamesGeneration.load(std::memory_order_relaxed);
    // Each name has one slot: hash 130 goes to slot 130 % 64 = 2, and another name landing there
    // replaces it.
    NameMemo& memo = t_NameMemo[TypeNameHash(name) % k_NameSlots];
    // The generation must be compared first: an entry from an older one may point at an erased map
    // node.
    if (memo.Generation == generation && memo.Entry->first == name)
        return memo.Entry->second;
    auto found = store.ByName.find(name);
    if (found != store.ByName.end())
    {
        memo = NameMemo{generation, &*found};
        return found->second;
    }
    // A type queued but not defined yet is defined on its first lookup by name.
    for (const auto& entry : store.Pending)
    {
        if (name == entry.second.first)
        {
            // Running the registration erases it from the queue being iterated, so the loop must
            // return here and not advance.
            i_RunSpooledType(entry.first);
            found = store.ByName.find(name);
            return found != store.ByName.end() ? found->second : Handle<Type>();
        }
    }
    return {};
}

// Looks only among defined types; unlike the lookup by name, it does not run a pending
// registration.
Handle<Type> Reflection::GetTypeByHash(std::uint32_t typeHash)
{
    TypeStore& store = Store();
    auto found = store.ByHash.find(typeHash);
    return found != store.ByHash.end() ? found->second : Handle<Type>();
}

MapValueAdapter<const TypeMap> Reflection::GetTypes()
{
    DefineSpooledTypes();
    return MapValueAdapter<const TypeMap>(Store().ByName);
}

void Reflection::DefineSpooledTypes()
{
    TypeSpooler& pending = Store().Pending;
    // Starts from begin() each time, because a callback may change the queue; the loop ends
    // because each run erases its entry.
    while (!pending.empty())
        i_RunSpooledType(pending.begin()->first);
}

std::size_t Reflection::RemoveModuleTypes(const void* addressInModule)
{
    const void* module = i_ModuleOf(addressInModule);
    // Stops here because a null module would otherwise match types and registrations whose own
    // module is unknown.
    if (module == nullptr)
        return 0;
    TypeStore& store = Store();
    std::vector<Handle<Type>> types;
    for (auto entry = store.ByHash.begin(); entry != store.ByHash.end();)
    {
        if (entry->second.IsValid() && entry->second->i_GetModule() == module)
        {
            types.push_back(entry->second);
            entry = store.ByHash.erase(entry);
        }
        else
        {
            ++entry;
        }
    }
    for (auto entry = store.ByName.begin(); entry != store.ByName.end();)
    {
        if (entry->second.IsValid() && entry->second->i_GetModule() == module)
        {
            // Most types were already collected from the hash map; this adds those found by name
            // only, without listing one twice.
            if (std::find(types.begin(), types.end(), entry->second) == types.end())
                types.push_back(entry->second);
            entry = store.ByName.erase(entry);
            NamesChanged();
        }
        else
        {
            ++entry;
        }
    }
    const std::size_t removed = types.size();
    DestroyTypes(types);
    // The name and callback pointers lie in the module, so its registrations leave both the queue
    // and the catalogue; a later Initialize would otherwise call into unloaded code.
    for (auto entry = store.AllEntries.begin(); entry != store.AllEntries.end();)
    {
        if (entry->second.Module == module)
        {
            store.Pending.erase(entry->first);
            entry = store.AllEntries.erase(entry);
        }
        else
        {
            ++entry;
        }
    }
    return removed;
}

TypeSpooler& Reflection::i_GetTypeSpooler() { return Store().Pending; }

TypeHashMap& Reflection::i_GetTypeHashMap() { return Store().ByHash; }

TypeMap& Reflection::i_GetTypeMap() { return Store().ByName; }

void Reflection::i_SpoolType(std::uint32_t typeHash, const char* name, SpoolCallback callback,
                             const void* moduleAddress)
{
    TypeStore& store = Store();
    const SpoolEntry entry{name, callback};
    // Only a newly catalogued id is queued, so registering a type again does not make it run a
    // second time.
    if (store.AllEntries.emplace(typeHash, CatalogueEntry{entry, i_ModuleOf(moduleAddress)}).second)
        store.Pending.emplace(typeHash, entry);
}

void Reflection::i_RunSpooledType(std::uint32_t typeHash)
{
    TypeSpooler& pending = Store().Pending;
    auto found = pending.find(typeHash);
    if (found == pending.end())
        return;
    // Copied, and later erased by key, because the callback may queue or run other types and
    // invalidate the iterator.
    const SpoolEntry entry = found->second;
    {
        const std::string name(entry.first);
        entry.second(name);
    }
    pending.erase(typeHash);
}

void Reflection::i_EnterType(const Handle<Type>& type)
{
    TypeStore& store = Store();
    // emplace leaves an existing entry alone; the generation moves on either way, which costs only
    // some repeated lookups.
    store.ByName.emplace(type->GetName(), type);
    NamesChanged();
    store.ByHash.emplace(type->GetTypeHash(), type);
}

void* Reflection::i_Malloc(std::size_t size)
{
    // malloc(0) may return null, which would look like a failure, so at least one byte is
    // requested.
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr)
        throw New::BadAlloc();
    return memory;
}

void Reflection::i_Free(void* memory) { std::free(memory); }

// The pointer must have been a Type* when it became void*, since the cast back makes no
// adjustment.
void Reflection::i_Handle_Type_Deleter(void* type) { New::Destroy(static_cast<Type*>(type)); }

const void* Reflection::i_ModuleOf(const void* address)
{
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0)
        return nullptr;
    // Addresses in one library share this base, so modules can be compared by pointer.
    return info.dli_fbase;
}

void Reflection::i_UncataloguedType()
{
    // Flushed and repeated on stderr so the reason survives a pipe and the abort.
    std::fflush(stdout);
    std::printf("%s\n", k_UncataloguedMessage);
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", k_UncataloguedMessage);
    std::fflush(stderr);
    std::terminate();
}
} // namespace Vireo
