#pragma once

#include "Core/SceneRendering/Core_CLight.h"

namespace Vireo
{
// A point light drawn with the renderer's point-edge shading.
class CEdgeLight : public CLight
{
public:
    CEdgeLight(float radius = 1.0f, const Vector3& color = Vector3(1, 1, 1), float intensity = 1.0f);
    CEdgeLight(const CEdgeLight& other) = default;
    ~CEdgeLight() override = default;

    Handle<Class> GetType() const override;

    // Reach before the entity's scale is applied; not clamped.
    float Radius;
};
}
