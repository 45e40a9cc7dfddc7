#pragma once

#include <string>

#include "Core/Core_CoreObject.h"
#include "Core/Core_Handle.h"
#include "Core/Core_ResourceType.h"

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
    virtual ~Resource() = default;

    // Writes the resource to a file where its kind supports it.
    virtual bool Save(const char* path) const;
    virtual Handle<Class> GetType() const;

    const std::string& GetResourceName() const { return i_Name; }
    const std::string& GetResourceFile() const { return i_File; }
    ResourceType GetResourceType() const { return i_Type; }
    bool IsRuntime() const { return i_File.empty(); }
    // Makes out {"ResourceId", "ResourceFile", "ResourceName"}.
    void SerializeResourceEntry(Object& out) const;

    void i_SetResourceName(const std::string& name) { i_Name = name; }
    void i_SetResourceFile(const std::string& file) { i_File = file; }

private:
    ResourceType i_Type;
    std::string i_Name;
    std::string i_File;
};
}
