#pragma once

#include "Core/SceneRendering/Core_CLight.h"

namespace Vireo
{
// A cone of light from its entity's position along Direction, turned by the entity.
class CSpotLight : public CLight
{
public:
    CSpotLight(const Vector3& direction = Vector3(0, 0, -1), float falloff = 1.0f, float innerAngle = k_QuarterPi, float outerAngle = k_ThirdPi, float range = 1.0f, const Vector3& color = Vector3(1, 1, 1), float intensity = 1.0f, bool shadowCaster = false);
    CSpotLight(const CSpotLight& other) = default;
    ~CSpotLight() override = default;

    Handle<Class> GetType() const override;

    static constexpr float k_QuarterPi = 0.7853982f;
    static constexpr float k_ThirdPi = 1.0471976f;

    // Axis of the cone in the entity's local frame; not normalised.
    Vector3 Direction;
    // Kept and saved; nothing reads it.
    float Falloff;
    // Full opening angles of the inner and outer cone (radians), passed on unchanged.
    float InnerAngle;
    float OuterAngle;
    // The renderer's radius range and the far plane of the shadow; not scaled.
    float Range;
    bool ShadowCaster;
};
}
