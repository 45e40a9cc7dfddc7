#pragma once

#include "Core/Resources/Core_Material.h"

namespace Vireo
{
// Moves a model's faces apart when drawn; never feeds the surface records.
class MeshEffectsMaterial : public Material
{
public:
    explicit MeshEffectsMaterial(float faceDisplacement = 0.0f) : i_FaceDisplacement(faceDisplacement) {}
    // A runtime copy: new id, no name or file.
    MeshEffectsMaterial(const MeshEffectsMaterial& other) : CoreObject(), Material(), i_FaceDisplacement(other.i_FaceDisplacement) {}
    // The value only; the target's name, file and id stay.
    MeshEffectsMaterial& operator=(const MeshEffectsMaterial& other)
    {
        i_FaceDisplacement = other.i_FaceDisplacement;
        return *this;
    }

    float GetFaceDisplacement() const { return i_FaceDisplacement; }
    void SetFaceDisplacement(float faceDisplacement) { i_FaceDisplacement = faceDisplacement; }

    // Writes {"MeshEffectsMaterial": {"FaceDisplacement": ...}}.
    bool Save(const char* path) const override;
    Handle<Class> GetType() const override;

private:
    float i_FaceDisplacement;
};
}
