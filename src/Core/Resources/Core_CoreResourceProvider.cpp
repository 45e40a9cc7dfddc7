/*
 * Loads, reloads and destroys archetypes for the resource registry. Loading and reloading both
 * parse the JSON and check it whole before an archetype is built or emptied, so a refused file
 * changes nothing. Initialize has to run before the registry can route archetypes here.
 */
#include "Core/Resources/Core_CoreResourceProvider.h"

#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Core_ReadingContext.h"
#include "Util/JSONSerializer.h"
#include "Util/Object.h"

namespace Vireo
{
namespace
{
Archetype* AsArchetype(const Handle<Resource>& resource)
{
    if (!resource.IsValid() || resource->GetResourceType() != ResourceType::Archetype)
        return nullptr;
    return dynamic_cast<Archetype*>(resource.Get());
}
}

void CoreResourceProvider::Initialize()
{
    Resources::SetProvider(ResourceType::Archetype, this);
    Resources::SetDirectory(ResourceType::Archetype, "archetypes\\");
}

Handle<Resource> CoreResourceProvider::LoadResource(ResourceType type, const std::string& path)
{
    if (type != ResourceType::Archetype)
        return Handle<Resource>();
    Object object;
    if (!JSONSerializer::DeserializeObject(object, path.c_str()) || !Archetype::i_CheckObject(object, path.c_str()))
        return Handle<Resource>();
    Handle<Archetype> archetype = Archetype::i_MakeHandle(New::Construct<Archetype>(Core::GetAllocator()));
    // Has to outlive i_ReadObject, so that the reading happens with path as its context.
    const ReadingContext::Scope reading(ReadingContext::rc_File, path);
    Archetype::i_ReadObject(object, *archetype);
    return archetype;
}

bool CoreResourceProvider::UnloadResource(const Handle<Resource>& resource)
{
    if (AsArchetype(resource) == nullptr)
        return false;
    // The parameter is const, so the destruction goes through a copy of the handle.
    Handle<Resource> held = resource;
    held.i_Destroy();
    return true;
}

bool CoreResourceProvider::ReloadResource(const Handle<Resource>& resource)
{
    Archetype* archetype = AsArchetype(resource);
    if (archetype == nullptr)
        return false;
    Object object;
    // Stays valid across the emptying below, because assigning an archetype keeps the target's own
    // resource file.
    const std::string& file = archetype->GetResourceFile();
    if (!JSONSerializer::DeserializeObject(object, file.c_str()) || !Archetype::i_CheckObject(object, file.c_str()))
        return false;
    // Emptied in place: every handle keeps seeing this same object.
    *archetype = Archetype();
    const ReadingContext::Scope reading(ReadingContext::rc_File, file);
    Archetype::i_ReadObject(object, *archetype);
    return true;
}
}
