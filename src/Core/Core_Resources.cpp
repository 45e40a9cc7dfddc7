/*
 * Keeps the loaded resources in one process-wide registry, with a table and an optional provider
 * per kind, both indexed by the numeric value of ResourceType. Load answers from the table when it
 * can; otherwise it asks the provider or makes a plain record, stamps name, path and id on the
 * result and files it. LoadResourceEntry unpacks a serialized entry and ends in the same path. The
 * root folder and the providers have to be set before the loads that depend on them.
 */
#include "Core/Core_Resources.h"

#include <array>

#include "Core/Core_Core.h"
#include "Util/Object.h"

namespace Vireo
{
namespace
{
// A resource known by name, file and id only (its kind has no provider yet).
class RecordedResource : public Resource
{
public:
    explicit RecordedResource(ResourceType type) : Resource(type) {}
};

struct Registry
{
    std::string root = "resources\\";
    std::array<Resources::Table, k_ResourceTypeCount> tables;
    std::array<ResourceProvider*, k_ResourceTypeCount> providers{};
};

Registry& TheRegistry()
{
    static Registry s_Registry;
    return s_Registry;
}

void DestroyResource(Resource* resource)
{
    New::Destroy(resource);
}

// The returned pointer refers into entry and is good only while entry lives unchanged; null covers
// both a missing member and one that is not a text.
const std::string* TextMember(const Object& entry, const char* name)
{
    const auto found = entry.FindChild(CStrRef(name));
    if (found == entry.ChildrenEnd() || !found->GetValue().IsString())
        return nullptr;
    return &found->GetValue().GetString();
}
}

void Resources::SetRootFolder(const std::string& root)
{
    TheRegistry().root = root;
}

void Resources::SetProvider(ResourceType type, ResourceProvider* provider)
{
    TheRegistry().providers[static_cast<int>(type)] = provider;
}

const char* Resources::GetFolder(ResourceType type)
{
    // The order must match the values of ResourceType, since the kind is used as the index.
    static const char* const k_Folders[k_ResourceTypeCount] = {"animations\\", "textures\\",  "materials\\", "models\\",
                                                               "emitters\\",   "skeletons\\", "archetypes\\"};
    return k_Folders[static_cast<int>(type)];
}

Handle<Resource> Resources::Load(ResourceType type, const std::string& file, const std::string& name, bool fullPath,
                                 const UniqueId& id)
{
    Registry& registry = TheRegistry();
    Table& table = registry.tables[static_cast<int>(type)];
    // A handle that has gone invalid counts as not loaded: the resource is loaded again and
    // replaces the stale entry under the same name.
    const auto found = table.find(name);
    if (found != table.end() && found->second.IsValid())
        return found->second;
    // The parts are joined without adding separators, so the root must end in one: "resources\\" +
    // "models\\" + "a.bin" gives "resources\\models\\a.bin".
    const std::string path = fullPath ? file : registry.root + GetFolder(type) + file;
    Handle<Resource> resource;
    if (ResourceProvider* provider = registry.providers[static_cast<int>(type)])
        resource = provider->Load(type, path);
    else
        resource = Handle<Resource>(New::Construct<RecordedResource>(Core::GetAllocator(), type), &DestroyResource);
    if (!resource.IsValid())
        return Handle<Resource>();
    resource->i_SetResourceName(name);
    resource->i_SetResourceFile(path);
    resource->i_SetId(id);
    table[name] = resource;
    return resource;
}

Handle<Resource> Resources::LoadResourceEntry(ResourceType type, const Object& entry)
{
    if (!entry.IsComposition())
        return Handle<Resource>();
    const std::string* name = TextMember(entry, "ResourceName");
    const std::string* file = TextMember(entry, "ResourceFile");
    if (name == nullptr || file == nullptr)
        return Handle<Resource>();
    const Handle<Resource> registered = Get(type, *name);
    if (registered.IsValid())
        return registered;
    // An entry without a "ResourceId" text keeps this generated id.
    UniqueId id = UniqueId::Generate();
    if (const std::string* idText = TextMember(entry, "ResourceId"))
    {
        id = UniqueId(0);
        id.FromString(*idText);
    }
    return Load(type, *file, *name, true, id);
}

Handle<Resource> Resources::Get(ResourceType type, const std::string& name)
{
    const Table& table = TheRegistry().tables[static_cast<int>(type)];
    const auto found = table.find(name);
    return found != table.end() ? found->second : Handle<Resource>();
}

const Resources::Table& Resources::GetResources(ResourceType type)
{
    return TheRegistry().tables[static_cast<int>(type)];
}

void Resources::Clear()
{
    for (Table& table : TheRegistry().tables)
        table.clear();
}
}
