#pragma once

#include <string>
#include <vector>

#include "Core/Core_Component.h"
#include "Core/Core_Handle.h"
#include "Core/Core_IAllocator.h"
#include "Core/Resources/Core_Material.h"
#include "Core/Resources/Core_Model.h"
#include "Core/SceneRendering/Core_MaterialEntry.h"

namespace Vireo
{
// Makes its entity visible as a 3-D model: the model, the drawing switches the
// model renderable takes over each frame, and one material per slot key, in
// insertion order. Keys are compared byte for byte; no key is added twice.
class CModel : public Component
{
public:
    explicit CModel(const Handle<Vireo::Model>& model = Handle<Vireo::Model>());
    CModel(const CModel& other) = default;
    ~CModel() override = default;

    const Handle<Vireo::Model>& GetModel() const { return Model; }
    // Leaves the material list as it is.
    void SetModel(const Handle<Vireo::Model>& model) { Model = model; }

    // False when the key exists (the existing entry stays). The handle may be empty.
    bool AddMaterial(const Handle<Material>& material, const std::string& key);
    // Adds a private copy of a material object; false when the key exists.
    template <class T>
    requires std::is_base_of_v<Material, T>
    bool AddMaterial(const T& material, const std::string& key)
    {
        if (i_HasEntry(key))
            return false;
        T* copy = New::Construct<T>(New::EngineAllocator(), material);
        Handle<Material> handle;
        try
        {
            handle = Handle<Material>(static_cast<Material*>(copy), &_internal::_handle_material_deleter);
        }
        catch (...)
        {
            // No control block: the copy has no owner yet and would be lost.
            _internal::_handle_material_deleter(copy);
            throw;
        }
        Materials.emplace_back(key, handle);
        return true;
    }
    // False when no entry has the key.
    bool RemoveMaterial(const std::string& key);
    void ClearMaterials() { Materials.clear(); }
    // The material of the first entry with the key, or an empty handle.
    Handle<Material> GetMaterial(const std::string& key) const;
    // Replaces the material of an existing key; false (and nothing added) otherwise.
    bool SetMaterial(const Handle<Material>& material, const std::string& key);
    // One entry per model material key with "default_phong"; false without a valid model.
    bool GenerateDefaultMaterialKeys();
    const std::vector<MaterialEntry>& GetMaterials() const { return Materials; }

    Handle<Class> GetType() const override;

    bool i_HasEntry(const std::string& key) const;
    std::string i_GetModelName() const;
    void i_SetModelName(const std::string& name);
    Object i_SerializeModel(const std::string& name) const;
    std::string i_DeserializeModel(const Object& entry) const;
    std::vector<MaterialEntry>& i_GetMaterialList() { return Materials; }
    std::vector<MaterialEntry>::iterator i_InsertEntry(std::vector<MaterialEntry>::iterator position,
                                                       const MaterialEntry& entry);
    std::vector<MaterialEntry>::iterator i_EraseEntry(std::vector<MaterialEntry>::iterator position);

    bool Visible = true;
    bool Deformable = false;
    bool Materializable = false;
    int MaterializerID = -1;

private:
    Handle<Vireo::Model> Model;
    std::vector<MaterialEntry> Materials;
};
}
