#pragma once

#include "Core/Core_Component.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// A deformer placed at its entity's world position plus Offset; the deformer
// system copies the first four of a space into the renderer every frame.
class CModelDeformer : public Component
{
public:
    using Vector3 = ZRV_Math::Vector3;

    CModelDeformer(const Vector3& offset = Vector3(0, 0, 0), float strength = 1.0f);
    CModelDeformer(const CModelDeformer& other) = default;
    ~CModelDeformer() override = default;

    Handle<Class> GetType() const override;

    // In world axes, not turned with the entity.
    Vector3 Offset;
    // Passed on unchanged.
    float Strength;
};
}
