#pragma once

#include <string>

#include "Core/Core_Handle.h"
#include "Core/Resources/Core_Resource.h"
#include "Core/Resources/Core_ResourceType.h"
#include "Util/Object.h"

namespace Vireo
{
// How a component property that names a resource is saved: by the resource's
// name, as a resource entry, never by value.
class ResourceEntryForm
{
public:
    // The resource's name when the handle is valid and the resource came from a
    // file; "" for none, an unloaded one or one made at run time.
    static std::string SavedName(const Handle<Resource>& resource);
    // The resource entry of the held resource, or the null object when name is
    // empty or the handle holds nothing.
    static Object Save(const Handle<Resource>& resource, const std::string& name);
    // Loads the entry (unless a resource of that name is loaded) and gives the
    // loaded resource's name; "" when nothing could be loaded.
    static std::string Load(ResourceType type, const Object& entry);
};
}
