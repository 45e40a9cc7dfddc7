#pragma once

namespace Vireo
{
class CModel;

// Key of the mesh-effects material whose face displacement pushes a model's
// faces apart when drawn.
inline constexpr const char* k_FaceSeparation = "FaceSeparation";

// Gives the model a face-separation material at displacement 0; false (the
// existing entry kept, of whatever kind) when the key is taken already.
bool AddFaceSeparation(CModel& model);
// Sets the displacement (model units) of the model's face-separation material;
// false, nothing set, when the entry is missing or of another kind.
bool SetFaceSeparation(const CModel& model, float displacement);
// Gives the model a private copy of its face-separation material: a copied
// model shares its materials with the original. False without one.
bool OwnFaceSeparation(CModel& model);
}
