#include "Game/FaceSeparation.h"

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
    // The shared material stays alive in `faces` until its copy is in.
    const MeshEffectsMaterial copy(*faces);
    model.RemoveMaterial(k_FaceSeparation);
    return model.AddMaterial(copy, k_FaceSeparation);
}
}
