#include "Core/SceneRendering/Core_MaterialEntry.h"

#include "Core/Core_Registration.h"
#include "Core/Resources/Core_Resources.h"

using Vireo::MaterialEntry;

VIREO_REGISTER_TYPE(Vireo::MaterialEntry, "MaterialEntry")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddProperty("Key", &MaterialEntry::Key);
    AddProperty("Material", &MaterialEntry::i_GetMaterialName, &MaterialEntry::i_SetMaterialName);
    AddFieldAttribute<Vireo::MemberPropertySerializerAttr<MaterialEntry, std::string, &MaterialEntry::i_SerializeMaterial,
                                                          &MaterialEntry::i_DeserializeMaterial>>("Material");
}

namespace Vireo
{
namespace
{
// The name a file-backed resource is saved under; "" for none or a run-time one.
template <class R>
std::string SavedName(const Handle<R>& resource)
{
    if (!resource.IsValid() || resource->IsRuntime())
        return std::string();
    return resource->GetResourceName();
}
}

Handle<Class> MaterialEntry::GetType() const
{
    return GetStaticType<MaterialEntry>();
}

std::string MaterialEntry::i_GetMaterialName() const
{
    return SavedName(Material);
}

void MaterialEntry::i_SetMaterialName(const std::string& name)
{
    Material = Resources::Get<Vireo::Material>(name);
}

Object MaterialEntry::i_SerializeMaterial(const std::string& name) const
{
    if (name.empty() || !Material.IsValid())
        return Object(ot_Null);
    Object entry;
    Material->SerializeResourceEntry(entry);
    return entry;
}

std::string MaterialEntry::i_DeserializeMaterial(const Object& entry) const
{
    const Handle<Resource> loaded = Resources::LoadResourceEntry(ResourceType::Material, entry);
    return loaded.IsValid() ? loaded->GetResourceName() : std::string();
}
}
