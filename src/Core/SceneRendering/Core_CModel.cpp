/*
 * Registers the model component and implements its keyed material list along with the saved form
 * of its model. Materials live in a plain vector searched from the front, which keeps insertion
 * order; both ways of adding an entry here refuse a key that is already present. For reflection
 * the model appears as a name: reading turns the handle into a name, writing looks the name up in
 * Resources, and saved entries pass through ResourceEntryForm.
 */
#include "Core/SceneRendering/Core_CModel.h"

#include <algorithm>

#include "Core/Core_Registration.h"
#include "Core/Resources/Core_ResourceEntryForm.h"
#include "Core/Resources/Core_Resources.h"

using Vireo::CModel;
using Vireo::MaterialEntry;

VIREO_REGISTER_TYPE(Vireo::CModel, "CModel")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CModel", true);
    AddProperty("Visible", &CModel::Visible);
    AddProperty("Deformable", &CModel::Deformable);
    AddProperty("Materializable", &CModel::Materializable);
    AddProperty("MaterializerID", &CModel::MaterializerID);
    AddProperty("Model", &CModel::i_GetModelName, &CModel::i_SetModelName);
    // Replaces plain string saving for this property: the saved form is an Object, and loading
    // turns that Object back into the name string the property works with.
    AddFieldAttribute<Vireo::MemberPropertySerializerAttr<CModel, std::string, &CModel::i_SerializeModel,
                                                          &CModel::i_DeserializeModel>>("Model");
    // Insertion and erasure go through the class's own functions instead of the bare vector, so
    // entries added by reflection obey the unique-key rule too.
    AddCollection<MaterialEntry>(
        "Materials", [](CModel& c) { return c.i_GetMaterialList().begin(); },
        [](CModel& c) { return c.i_GetMaterialList().end(); }, &CModel::i_InsertEntry, &CModel::i_EraseEntry);
    AddMemberFunction("GenerateDefaultMaterialKeys", &CModel::GenerateDefaultMaterialKeys);
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::CModel, "Handle<CModel>")

namespace Vireo
{
CModel::CModel(const Handle<Vireo::Model>& model) : Model(model) {}

bool CModel::i_HasEntry(const std::string& key) const
{
    return std::any_of(Materials.begin(), Materials.end(), [&](const MaterialEntry& e) { return e.Key == key; });
}

bool CModel::AddMaterial(const Handle<Material>& material, const std::string& key)
{
    if (i_HasEntry(key))
        return false;
    Materials.emplace_back(key, material);
    return true;
}

bool CModel::RemoveMaterial(const std::string& key)
{
    const auto found =
        std::find_if(Materials.begin(), Materials.end(), [&](const MaterialEntry& e) { return e.Key == key; });
    if (found == Materials.end())
        return false;
    // Later entries move up one place and keep their order; iterators and references from the
    // removed entry onward become invalid.
    Materials.erase(found);
    return true;
}

Handle<Material> CModel::GetMaterial(const std::string& key) const
{
    for (const MaterialEntry& entry : Materials)
    {
        if (entry.Key == key)
            return entry.Material;
    }
    // An entry holding an empty handle gives the same answer as a missing key; i_HasEntry tells
    // the two apart.
    return Handle<Material>();
}

bool CModel::SetMaterial(const Handle<Material>& material, const std::string& key)
{
    for (MaterialEntry& entry : Materials)
    {
        if (entry.Key == key)
        {
            entry.Material = material;
            return true;
        }
    }
    return false;
}

bool CModel::GenerateDefaultMaterialKeys()
{
    // Tested before the list is cleared, so a failed call leaves the existing materials in place.
    if (!Model.IsValid())
        return false;
    // Old entries must go first, because AddMaterial would refuse their keys and their former
    // materials would stay.
    ClearMaterials();
    // A repeated key yields one entry: "body", "glass", "body" gives two. A model without keys
    // leaves the list empty and the call still returns true.
    for (const std::string& key : Model->GetMaterialKeys())
        AddMaterial(Resources::Get<Material>("default_phong"), key);
    return true;
}

std::string CModel::i_GetModelName() const
{
    return ResourceEntryForm::SavedName(Model);
}

void CModel::i_SetModelName(const std::string& name)
{
    // Only the model changes; the material list keeps its keys, even those the new model does not
    // have.
    Model = Resources::Get<Vireo::Model>(name);
}

Object CModel::i_SerializeModel(const std::string& name) const
{
    return ResourceEntryForm::Save(Model, name);
}

std::string CModel::i_DeserializeModel(const Object& entry) const
{
    return ResourceEntryForm::Load(ResourceType::Model, entry);
}

std::vector<MaterialEntry>::iterator CModel::i_InsertEntry(std::vector<MaterialEntry>::iterator position,
                                                           const MaterialEntry& entry)
{
    // A saved list naming a key twice keeps the first.
    if (i_HasEntry(entry.Key))
        return position;
    // Inserting may move the whole vector, so a caller must go on from the returned iterator,
    // which points at the new entry.
    return Materials.insert(position, entry);
}

std::vector<MaterialEntry>::iterator CModel::i_EraseEntry(std::vector<MaterialEntry>::iterator position)
{
    // Returns the iterator after the erased entry, which lets a caller erase while walking the
    // list.
    return Materials.erase(position);
}

Handle<Class> CModel::GetType() const
{
    return GetStaticType<CModel>();
}
}
