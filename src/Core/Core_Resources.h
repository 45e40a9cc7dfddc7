#pragma once

#include <map>
#include <string>

#include "Core/Core_Handle.h"
#include "Core/Core_Resource.h"
#include "Core/Core_ResourceType.h"

namespace Vireo
{
class Object;

// Makes the resources of one kind from their files.
class ResourceProvider
{
public:
    virtual ~ResourceProvider() = default;
    // A new resource read from path; empty when the file cannot be used.
    virtual Handle<Resource> Load(ResourceType type, const std::string& path) = 0;
};

// The registry of loaded resources, one table per kind ordered by name. Kinds
// without a provider get a plain record of name, file and id, so scenes and the
// default resources can be named before their loaders exist.
class Resources
{
public:
    using Table = std::map<std::string, Handle<Resource>>;

    // The root folder every kind's folder lies in ("resources\\").
    static void SetRootFolder(const std::string& root);
    // The provider of a kind (not owned); null removes it.
    static void SetProvider(ResourceType type, ResourceProvider* provider);

    // The resource of that kind and name when registered; else the file (under
    // the root and kind folders unless fullPath) is loaded and registered under
    // name and id. Empty when the provider cannot load it.
    static Handle<Resource> Load(ResourceType type, const std::string& file, const std::string& name, bool fullPath,
                                 const UniqueId& id);
    // Reads a resource entry {"ResourceId", "ResourceFile", "ResourceName"}:
    // the registered resource of that name, or the file loaded as a full path.
    static Handle<Resource> LoadResourceEntry(ResourceType type, const Object& entry);
    static Handle<Resource> Get(ResourceType type, const std::string& name);
    static const Table& GetResources(ResourceType type);
    // The folder of a kind, relative to the root ("models\\").
    static const char* GetFolder(ResourceType type);
    // Drops every resource of every kind.
    static void Clear();
};
}
