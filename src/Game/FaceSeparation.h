#pragma once

#include "Core/Core_Handle.h"
#include "Core/Resources/Core_MeshEffectsMaterial.h"
#include "Core/SceneRendering/Core_CModel.h"

namespace Vireo
{
// The mesh-effects material under "FaceSeparation" in a model's material
// list, whose displacement pushes the model's faces apart.
inline constexpr const char* k_FaceSeparationKey = "FaceSeparation";

// The model's face-separation material; empty when it has none or the key
// holds another kind of material.
Handle<MeshEffectsMaterial> FindFaceSeparation(const CModel& model);
// As FindFaceSeparation, first adding one at displacement 0 when the key is free.
Handle<MeshEffectsMaterial> UseFaceSeparation(CModel& model);
// A model copied from another shares its materials: this gives the copy a
// face-separation material of its own, at the shared one's displacement.
// Nothing changes when the model has none.
void OwnFaceSeparation(CModel& model);
}
