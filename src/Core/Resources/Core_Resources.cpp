#include "Core/Resources/Core_Resources.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <set>
#include <unordered_map>

#include "Core/Core_Core.h"
#include "Core/Core_CoreObject.h"
#include "Core/Core_Registration.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_IResourceProvider.h"
#include "Reflection/ReadContext.h"
#include "Util/FileSystem.h"
#include "Util/Object.h"

VIREO_REGISTER_TYPE(Vireo::Resources, "Resources")
{
    SetSize();
    AddStaticFunction("GetArchetype", &Vireo::Resources::GetArchetypeByName);
    AddFieldAttribute<Vireo::TriggerAttr>("GetArchetype", "Resources", "Get archetype named {0:name}");
}

namespace Vireo
{
namespace
{
// One kind's resources in name order, with a hashed index for lookups by name.
struct KindTable
{
    using Position = Resources::Table::iterator;

    // The table's own handle, unpacked so a lookup touches no tree node.
    struct Indexed
    {
        Position position;
        Handle<Resource>::ControlBlock* block;
        Resource* object;
    };

    Position Find(const std::string& name)
    {
        const auto found = index.find(name);
        return found != index.end() ? found->second.position : byName.end();
    }
    // A new handle to the resource of that name; empty when none is held or it was destroyed.
    Handle<Resource> Lookup(const std::string& name) const
    {
        const auto found = index.find(name);
        Handle<Resource> resource;
        if (found != index.end() && !found->second.block->Removed)
            resource.i_Adopt(found->second.block, found->second.object);
        return resource;
    }
    void Insert(const std::string& name, const Handle<Resource>& resource)
    {
        const Position position = byName.insert_or_assign(name, resource).first;
        index[name] = {position, resource.GetControlBlock(), resource.Get()};
    }
    Position Erase(Position position)
    {
        index.erase(position->first);
        return byName.erase(position);
    }

    Resources::Table byName;
    std::unordered_map<std::string, Indexed> index;
};

struct Registry
{
    std::string root;
    std::array<std::string, k_ResourceTypeCount> folders;
    std::array<KindTable, k_ResourceTypeCount> tables;
    // Paths a file being read asked for that could not be loaded, per kind.
    std::array<std::set<std::string>, k_ResourceTypeCount> failed;
};

Registry* s_Registry = nullptr;
// Providers enter themselves once and outlive any one Initialize.
std::array<IResourceProvider*, k_ResourceTypeCount> s_Providers{};

bool IsKind(ResourceType type)
{
    const int value = static_cast<int>(type);
    return value >= 0 && value < k_ResourceTypeCount;
}

int Index(ResourceType type)
{
    return static_cast<int>(type);
}

// Registry, or null after printing why the call on that kind and file does nothing.
Registry* RegistryFor(const char* action, ResourceType type, const std::string& file)
{
    if (s_Registry == nullptr)
    {
        std::printf("Cannot %s %s '%s': the resource registry is not initialized.\n", action,
                    GetResourceTypeName(type), file.c_str());
        return nullptr;
    }
    if (!IsKind(type))
    {
        std::printf("Cannot %s resource '%s': %d is not a resource kind.\n", action, file.c_str(),
                    static_cast<int>(type));
        return nullptr;
    }
    return s_Registry;
}

IResourceProvider* ProviderFor(const char* action, ResourceType type, const std::string& file)
{
    IResourceProvider* provider = s_Providers[Index(type)];
    if (provider == nullptr)
        std::printf("Cannot %s %s '%s': no provider serves that kind.\n", action, GetResourceTypeName(type),
                    file.c_str());
    return provider;
}

const std::string* TextMember(const Object& entry, const char* name)
{
    const auto found = entry.FindChild(CStrRef(name));
    if (found == entry.ChildrenEnd() || !found->GetValue().IsString())
        return nullptr;
    return &found->GetValue().GetString();
}

// A resource's own id from an entry; the sentinels and malformed texts name no id.
UniqueId EntryId(const Object& entry)
{
    const std::string* text = TextMember(entry, "ResourceId");
    UniqueId id = UniqueId::Generate();
    if (text == nullptr)
        return id;
    UniqueId stored = id;
    if (!stored.FromString(*text) || stored == k_ObjectInvalid || stored == k_ObjectRemoved)
        return id;
    return stored;
}

const Resources::Table& EmptyTable()
{
    static const Resources::Table s_Empty;
    return s_Empty;
}
}

void Resources::Initialize(const std::string& root)
{
    if (s_Registry != nullptr)
        Uninitialize();
    s_Registry = New::Construct<Registry>(Core::GetAllocator());
    s_Registry->root = root;
    FileSystem::SetCaseFoldRoot(root);
}

void Resources::Uninitialize()
{
    if (s_Registry == nullptr)
        return;
    Flush();
    // Entries a provider refused are released with the tables.
    Registry* registry = s_Registry;
    s_Registry = nullptr;
    New::Destroy(registry);
    FileSystem::SetCaseFoldRoot("resources/");
}

bool Resources::IsInitialized()
{
    return s_Registry != nullptr;
}

void Resources::SetProvider(ResourceType type, IResourceProvider* provider)
{
    if (IsKind(type))
        s_Providers[Index(type)] = provider;
}

void Resources::SetDirectory(ResourceType type, const std::string& folder)
{
    if (RegistryFor("set the folder of", type, folder) != nullptr)
        s_Registry->folders[Index(type)] = folder;
}

std::string Resources::GetDirectory(ResourceType type)
{
    if (s_Registry == nullptr || !IsKind(type))
        return std::string();
    return s_Registry->folders[Index(type)];
}

const std::string& Resources::GetRootDirectory()
{
    static const std::string s_None;
    return s_Registry != nullptr ? s_Registry->root : s_None;
}

bool Resources::IsPathAllowed(const std::string& file, bool fullPath)
{
    // A full path below an empty root is held to the rule of relative ones.
    return FileSystem::IsConfined(file, fullPath ? GetRootDirectory() : std::string());
}

Handle<Resource> Resources::Load(ResourceType type, const std::string& file, const std::string& name, bool fullPath,
                                 const UniqueId& id)
{
    Registry* registry = RegistryFor("load", type, file);
    if (registry == nullptr)
        return Handle<Resource>();
    KindTable& table = registry->tables[Index(type)];
    const auto found = table.Find(name);
    if (found != table.byName.end())
    {
        if (found->second.IsValid())
            return found->second;
        // Destroyed behind the registry's back: the name is free again.
        table.Erase(found);
    }

    const std::string path = fullPath ? file : registry->root + registry->folders[Index(type)] + file;
    // An entry of a resource made at run time names no file: there is nothing to read.
    if (path.empty())
        return Handle<Resource>();
    if (!IsPathAllowed(file, fullPath))
    {
        // Named with the file that asked for it (a scene, a material) when one is being read.
        std::fprintf(stderr, "Refusing %s '%s'%s: the path leaves the resource root '%s'.\n", GetResourceTypeName(type),
                    path.c_str(), ReadContext::Suffix().c_str(), registry->root.c_str());
        return Handle<Resource>();
    }
    IResourceProvider* provider = ProviderFor("load", type, path);
    if (provider == nullptr)
        return Handle<Resource>();
    // Every entity naming a missing file would otherwise repeat its report.
    const std::string asker = ReadContext::Describe();
    std::set<std::string>& failed = registry->failed[Index(type)];
    if (!asker.empty() && failed.count(path) != 0)
        return Handle<Resource>();
    Handle<Resource> resource = provider->LoadResource(type, path);
    if (resource.GetControlBlock() == nullptr || resource.Get() == nullptr)
    {
        if (!asker.empty())
        {
            failed.insert(path);
            std::fprintf(stderr, "Skipping %s '%s' ('%s') in %s: it cannot be loaded.\n", GetResourceTypeName(type),
                         name.c_str(), path.c_str(), asker.c_str());
        }
        return Handle<Resource>();
    }
    if (resource->GetResourceType() != type)
    {
        std::printf("Refusing %s '%s': its provider made a %s.\n", GetResourceTypeName(type), path.c_str(),
                    GetResourceTypeName(resource->GetResourceType()));
        return Handle<Resource>();
    }
    resource->i_SetResourceName(name);
    resource->i_SetResourceFile(path);
    resource->i_SetId(id);
    table.Insert(name, resource);
    return resource;
}

Handle<Resource> Resources::LoadResourceEntry(ResourceType type, const Object& entry)
{
    if (!entry.IsComposition())
        return Handle<Resource>();
    const std::string* name = TextMember(entry, "ResourceName");
    if (name != nullptr)
    {
        // A registered name answers alone: the entry's file is only needed to load.
        const Handle<Resource> registered = Get(type, *name);
        if (registered.IsValid())
            return registered;
    }
    const std::string* file = TextMember(entry, "ResourceFile");
    if (name == nullptr || file == nullptr)
    {
        std::printf("Refusing a %s entry '%s'%s: it needs the texts \"ResourceName\" and \"ResourceFile\".\n",
                    GetResourceTypeName(type), name != nullptr ? name->c_str() : (file != nullptr ? file->c_str() : ""),
                    ReadContext::Suffix().c_str());
        return Handle<Resource>();
    }
    return Load(type, *file, *name, true, EntryId(entry));
}

void Resources::ForgetFailedLoads()
{
    if (s_Registry != nullptr)
        for (std::set<std::string>& failed : s_Registry->failed)
            failed.clear();
}

Handle<Resource> Resources::Get(ResourceType type, const std::string& name)
{
    if (s_Registry == nullptr || !IsKind(type))
        return Handle<Resource>();
    return s_Registry->tables[Index(type)].Lookup(name);
}

MapValueAdapter<const Resources::Table> Resources::GetResources(ResourceType type)
{
    if (s_Registry == nullptr || !IsKind(type))
        return MapValueAdapter<const Table>(EmptyTable());
    return MapValueAdapter<const Table>(s_Registry->tables[Index(type)].byName);
}

bool Resources::Unload(ResourceType type, const std::string& name)
{
    const Handle<Resource> resource = Get(type, name);
    return resource.IsValid() && Unload(resource);
}

bool Resources::Unload(const Handle<Resource>& resource)
{
    if (!resource.IsValid())
        return false;
    // The caller's handle may be the table's own: hold the resource through the erase.
    const Handle<Resource> held = resource;
    const ResourceType type = held->GetResourceType();
    Registry* registry = RegistryFor("unload", type, held->GetResourceFile());
    if (registry == nullptr)
        return false;
    IResourceProvider* provider = ProviderFor("unload", type, held->GetResourceFile());
    if (provider == nullptr)
        return false;
    KindTable& table = registry->tables[Index(type)];
    const auto found = table.Find(held->GetResourceName());
    if (!provider->UnloadResource(held))
        return false;
    // A runtime resource sharing a registered name leaves that entry alone.
    if (found != table.byName.end() && found->second.GetControlBlock() == held.GetControlBlock())
        table.Erase(found);
    return true;
}

bool Resources::Reload(const Handle<Resource>& resource)
{
    if (!resource.IsValid())
        return false;
    const ResourceType type = resource->GetResourceType();
    if (RegistryFor("reload", type, resource->GetResourceFile()) == nullptr)
        return false;
    IResourceProvider* provider = ProviderFor("reload", type, resource->GetResourceFile());
    // A file edited to mend what it names may name files that failed before.
    ForgetFailedLoads();
    return provider != nullptr && provider->ReloadResource(resource);
}

void Resources::Flush(ResourceType type)
{
    if (s_Registry == nullptr || !IsKind(type))
        return;
    IResourceProvider* provider = s_Providers[Index(type)];
    if (provider == nullptr)
        return;
    KindTable& table = s_Registry->tables[Index(type)];
    for (auto entry = table.byName.begin(); entry != table.byName.end();)
    {
        const Handle<Resource> held = entry->second;
        if (!held.IsValid() || provider->UnloadResource(held))
            entry = table.Erase(entry);
        else
            ++entry;
    }
}

void Resources::Flush()
{
    for (int value = 0; value < k_ResourceTypeCount; ++value)
        Flush(static_cast<ResourceType>(value));
}

Handle<Archetype> Resources::GetArchetypeByName(const std::string& name)
{
    return Get(ResourceType::Archetype, name).DynamicCast<Archetype>();
}
}
