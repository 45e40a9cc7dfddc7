/*
 * Registers the key and material pair that a model component keeps in its material list, and
 * converts the material between handle, name and saved entry. Reflection sees the material as a
 * string: reading asks ResourceEntryForm for the saved name, and writing looks the name up in
 * Resources.
 */
#include "Core/SceneRendering/Core_MaterialEntry.h"

#include "Core/Core_Registration.h"
#include "Core/Resources/Core_ResourceEntryForm.h"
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
    // Saving and loading use the two functions named here in place of the plain string.
    AddFieldAttribute<Vireo::MemberPropertySerializerAttr<MaterialEntry, std::string, &MaterialEntry::i_SerializeMaterial,
                                                          &MaterialEntry::i_DeserializeMaterial>>("Material");
}

namespace Vireo
{
Handle<Class> MaterialEntry::GetType() const
{
    return GetStaticType<MaterialEntry>();
}

std::string MaterialEntry::i_GetMaterialName() const
{
    return ResourceEntryForm::SavedName(Material);
}

void MaterialEntry::i_SetMaterialName(const std::string& name)
{
    Material = Resources::Get<Vireo::Material>(name);
}

Object MaterialEntry::i_SerializeMaterial(const std::string& name) const
{
    return ResourceEntryForm::Save(Material, name);
}

std::string MaterialEntry::i_DeserializeMaterial(const Object& entry) const
{
    // Yields just a name and leaves this entry unchanged; the handle is set when that name reaches
    // i_SetMaterialName.
    return ResourceEntryForm::Load(ResourceType::Material, entry);
}
}
