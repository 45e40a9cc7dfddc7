/*
 * Turns a resource handle into a saved entry and a saved entry back into a resource name.
 */
#include "Core/Resources/Core_ResourceEntryForm.h"

#include "Core/Resources/Core_Resources.h"

namespace Vireo
{
std::string ResourceEntryForm::SavedName(const Handle<Resource>& resource)
{
    if (!resource.IsValid() || resource->IsRuntime())
        return std::string();
    return resource->GetResourceName();
}

Object ResourceEntryForm::Save(const Handle<Resource>& resource, const std::string& name)
{
    // SavedName gives "" for a runtime resource, so passing its result here saves null even though
    // the handle is valid.
    if (name.empty() || !resource.IsValid())
        return Object(ot_Null);
    Object entry;
    resource->SerializeResourceEntry(entry);
    return entry;
}

std::string ResourceEntryForm::Load(ResourceType type, const Object& entry)
{
    // This handle ends with the call; the registry's own handle keeps the resource loaded under
    // the returned name.
    const Handle<Resource> loaded = Resources::LoadResourceEntry(type, entry);
    return loaded.IsValid() ? loaded->GetResourceName() : std::string();
}
}
