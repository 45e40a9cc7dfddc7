#pragma once

#include <string>

#include "Core/Core_CoreObject.h"
#include "Core/Core_Handle.h"
#include "Core/Resources/Core_ResourceType.h"

namespace Vireo
{
class Class;
class Object;

// Base of every loadable asset: its kind, the name the registry holds it under
// and the file it came from (empty for a resource made at run time).
class Resource : public virtual CoreObject
{
public:
    explicit Resource(ResourceType type) : i_Type(type) {}
    Resource(const Resource& other) = delete;
    Resource& operator=(const Resource& other) = delete;

    // Writes the resource to a file where its kind has a file form; false otherwise.
    virtual bool Save(const char* path) const = 0;
    virtual ~Resource() = default;
    virtual Handle<Class> GetType() const;

    const std::string& GetResourceName() const { return i_Name; }
    const std::string& GetResourceFile() const { return i_File; }
    ResourceType GetResourceType() const { return i_Type; }
    bool IsRuntime() const { return i_File.empty(); }
    // Makes out {"ResourceId", "ResourceFile", "ResourceName"}, in that order.
    void SerializeResourceEntry(Object& out) const;

    // The registry's: set after a provider made the resource.
    void i_SetResourceName(const std::string& name) { i_Name = name; }
    void i_SetResourceFile(const std::string& file) { i_File = file; }

private:
    ResourceType i_Type;
    std::string i_Name;
    std::string i_File;
};
}
