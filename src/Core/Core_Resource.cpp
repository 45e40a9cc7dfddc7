/*
 * Registers the resource kinds and the resource base class for reflection, and supplies the base's
 * defaults: a save that reports failure, the type query and the entry object that
 * Resources::LoadResourceEntry reads back.
 */
#include "Core/Core_Resource.h"

#include "Core/Core_Registration.h"
#include "Util/Object.h"

VIREO_REGISTER_TYPE(Vireo::ResourceType, "ResourceType")
{
    using Vireo::ResourceType;
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    SetIntegralType<int>();
    // Each name is tied to its enumerator, so the order of these calls need not follow the numeric
    // values (Skeleton is 5, Archetype 6).
    AddEnumConstant("Animation", ResourceType::Animation);
    AddEnumConstant("Texture", ResourceType::Texture);
    AddEnumConstant("Material", ResourceType::Material);
    AddEnumConstant("Model", ResourceType::Model);
    AddEnumConstant("ParticleEmitter", ResourceType::ParticleEmitter);
    AddEnumConstant("Archetype", ResourceType::Archetype);
    AddEnumConstant("Skeleton", ResourceType::Skeleton);
}

VIREO_REGISTER_TYPE(Vireo::Resource, "Resource")
{
    SetSize();
}

namespace Vireo
{
bool Resource::Save(const char*) const
{
    return false;
}

Handle<Class> Resource::GetType() const
{
    return GetStaticType<Resource>();
}

void Resource::SerializeResourceEntry(Object& out) const
{
    out.SetComposition();
    out.AddChild(CStrRef("ResourceId"), Object(CStrRef(GetId().AsString())));
    out.AddChild(CStrRef("ResourceFile"), Object(CStrRef(i_File)));
    out.AddChild(CStrRef("ResourceName"), Object(CStrRef(i_Name)));
}
}
