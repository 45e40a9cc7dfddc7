#include "Game/FaceSeparation.h"

namespace Vireo
{
Handle<MeshEffectsMaterial> FindFaceSeparation(const CModel& model)
{
    return model.GetMaterial(k_FaceSeparationKey).DynamicCast<MeshEffectsMaterial>();
}

Handle<MeshEffectsMaterial> UseFaceSeparation(CModel& model)
{
    // Refused when the key exists: then whatever it holds is looked at.
    model.AddMaterial(MeshEffectsMaterial(0.0f), k_FaceSeparationKey);
    return FindFaceSeparation(model);
}

void OwnFaceSeparation(CModel& model)
{
    const Handle<MeshEffectsMaterial> shared = FindFaceSeparation(model);
    if (!shared.IsValid())
        return;
    // The typed add makes the private copy; a scratch model carries it over.
    CModel scratch;
    scratch.AddMaterial(*shared, k_FaceSeparationKey);
    model.SetMaterial(scratch.GetMaterial(k_FaceSeparationKey), k_FaceSeparationKey);
}
}
