#pragma once

#include "Core/SceneRendering/Core_CLight.h"

namespace Vireo
{
// A light shining in all directions from its entity up to Radius times the
// largest component of the entity's world scale.
class CPointLight : public CLight
{
public:
    CPointLight(float radius = 1.0f, const Vector3& color = Vector3(1, 1, 1), float intensity = 1.0f);
    CPointLight(const CPointLight& other) = default;
    ~CPointLight() override = default;

    Handle<Class> GetType() const override;

    // Reach before the entity's scale is applied; not clamped.
    float Radius;
};
}
