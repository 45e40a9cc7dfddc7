#pragma once

#include <string>

#include "Core/Core_Handle.h"
#include "Core/Resources/Core_Resource.h"
#include "Core/Resources/Core_ResourceType.h"

namespace Vireo
{
// Turns a file into a resource and back for the kinds it serves. Only the
// registry calls the three operations.
class IResourceProvider
{
public:
    virtual ~IResourceProvider() {}

private:
    friend class Resources;

    // The resource made from the file at path (the path the registry built);
    // an empty handle when the file cannot be used or the kind is not served.
    virtual Handle<Resource> LoadResource(ResourceType type, const std::string& path) = 0;
    // Releases what the provider holds for the resource, destroys it and marks
    // every handle to it removed; false when the kind is not served.
    virtual bool UnloadResource(const Handle<Resource>& resource) = 0;
    // Re-reads the resource's stored file into the same object; false, with the
    // resource unchanged, on failure.
    virtual bool ReloadResource(const Handle<Resource>& resource) = 0;
};
}
