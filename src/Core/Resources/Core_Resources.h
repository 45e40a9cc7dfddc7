#pragma once

#include <map>
#include <string>

#include "Core/Core_Handle.h"
#include "Core/Core_MapValueAdapter.h"
#include "Core/Resources/Core_Resource.h"
#include "Core/Resources/Core_ResourceType.h"
#include "Util/UniqueId.h"

namespace Vireo
{
class Archetype;
class IResourceProvider;
class Object;

// The process-wide registry of loaded resources: per kind a folder, a provider
// and a table by name. It owns one handle per loaded resource until unloaded.
// Calls before Initialize, or for a kind without a provider, answer an empty
// handle or false and print one line naming the kind and the file.
class Resources
{
public:
    using Table = std::map<std::string, Handle<Resource>>;

    // Creates the tables and empty folders under root ("resources\\"); providers are kept.
    static void Initialize(const std::string& root);
    // Flushes every kind (archetypes last), then drops the tables, folders and root.
    static void Uninitialize();
    static bool IsInitialized();

    // The provider of a kind (not owned); null removes it.
    static void SetProvider(ResourceType type, IResourceProvider* provider);
    // The kind's folder inside the root, ending in a backslash ("textures\\").
    static void SetDirectory(ResourceType type, const std::string& folder);
    static std::string GetDirectory(ResourceType type);
    static const std::string& GetRootDirectory();

    // The registered resource of that kind and name; otherwise the file (joined
    // to the root and kind folders unless fullPath) is loaded by the kind's
    // provider and registered under name, the path and id. Empty when the path
    // leaves the root or the provider cannot load it. While a file is being
    // read (a scene, a material) a failed load is reported once with that file,
    // and the same kind and path is not tried again until ForgetFailedLoads
    // (each scene load and each Reload).
    static Handle<Resource> Load(ResourceType type, const std::string& file, const std::string& name, bool fullPath,
                                 const UniqueId& id);
    // Reads {"ResourceId", "ResourceFile", "ResourceName"}: the registered resource
    // of that name (nothing else is read), else the file loaded as a full path.
    // Empty for a plain value; an entry that must load but lacks the text
    // "ResourceName" or "ResourceFile" is refused.
    static Handle<Resource> LoadResourceEntry(ResourceType type, const Object& entry);
    // Lets every path that failed to load while a file was read be tried again.
    static void ForgetFailedLoads();
    // A new handle to the registered resource, or an empty handle.
    static Handle<Resource> Get(ResourceType type, const std::string& name);
    // The kind's resources in name order, read-only.
    static MapValueAdapter<const Table> GetResources(ResourceType type);

    // False, changing nothing, when nothing of that name is registered or the provider refuses.
    static bool Unload(ResourceType type, const std::string& name);
    static bool Unload(const Handle<Resource>& resource);
    // Re-reads the resource's file into the same object; false leaves it as it was.
    static bool Reload(const Handle<Resource>& resource);
    // Unloads every resource of the kind that its provider accepts.
    static void Flush(ResourceType type);
    static void Flush();

    static Handle<Archetype> GetArchetypeByName(const std::string& name);

    // Typed forms: T names its kind in T::k_ResourceKind; empty when absent or of another class.
    template <class T>
    static Handle<T> Get(const std::string& name)
    {
        return Get(T::k_ResourceKind, name).template DynamicCast<T>();
    }
    template <class T>
    static Handle<T> Load(const std::string& file, const std::string& name, bool fullPath, const UniqueId& id)
    {
        return Load(T::k_ResourceKind, file, name, fullPath, id).template DynamicCast<T>();
    }

    // Whether a file may be read: the path (normalised, a leading "./" dropped)
    // has no ".." component, and is neither absolute nor drive-prefixed; a full
    // path must begin with the root. Load applies it to every file.
    static bool IsPathAllowed(const std::string& file, bool fullPath);
};
}
