/*
 * Adds, drives and unshares the material that pushes a model's faces apart, held under one key.
 * Setting and owning find it through FacesOf, whose handle is invalid when the entry is of another
 * kind. Because a copied model shares its materials, call OwnFaceSeparation on the copy before
 * SetFaceSeparation, or the original's faces move too.
 */
#include "Game/FaceSeparation.h"

#include "Core/Core_IAllocator.h"
#include "Core/Resources/Core_MeshEffectsMaterial.h"
#include "Core/SceneRendering/Core_CModel.h"

namespace Vireo
{
namespace
{
Handle<MeshEffectsMaterial> FacesOf(const CModel& model)
{
    return model.GetMaterial(k_FaceSeparation).DynamicCast<MeshEffectsMaterial>();
}
}

bool AddFaceSeparation(CModel& model)
{
    return model.AddMaterial(MeshEffectsMaterial(0.0f), k_FaceSeparation);
}

bool SetFaceSeparation(const CModel& model, float displacement)
{
    const Handle<MeshEffectsMaterial> faces = FacesOf(model);
    if (!faces.IsValid())
        return false;
    faces->SetFaceDisplacement(displacement);
    return true;
}

bool OwnFaceSeparation(CModel& model)
{
    const Handle<MeshEffectsMaterial> faces = FacesOf(model);
    if (!faces.IsValid())
        return false;
    MeshEffectsMaterial* copy = New::Construct<MeshEffectsMaterial>(New::EngineAllocator(), *faces);
    Handle<Material> handle;
    try
    {
        handle = Handle<Material>(static_cast<Material*>(copy), &_internal::_handle_material_deleter);
    }
    catch (...)
    {
        // The handle does not own the copy yet, so it is released here before the exception goes
        // on; otherwise it would leak.
        _internal::_handle_material_deleter(copy);
        throw;
    }
    return model.SetMaterial(handle, k_FaceSeparation);
}
}
