/*
 * Registers the resource base and its handle with reflection, and writes the three-text entry that
 * identifies a resource in saved data.
 */
#include "Core/Resources/Core_Resource.h"

#include "Core/Core_Registration.h"
#include "Util/Object.h"

VIREO_REGISTER_TYPE(Vireo::Resource, "Resource")
{
    // Save is pure virtual, so there is no constructor to register.
    SetSize();
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::Resource, "Handle<Resource>")

namespace Vireo
{
Handle<Class> Resource::GetType() const
{
    return KindOf<Resource>();
}

void Resource::SerializeResourceEntry(Object& out) const
{
    out.SetComposition();
    out.AddChild(CStrRef("ResourceId"), Object(CStrRef(GetId().AsString())));
    out.AddChild(CStrRef("ResourceFile"), Object(CStrRef(i_File)));
    out.AddChild(CStrRef("ResourceName"), Object(CStrRef(i_Name)));
}
}
