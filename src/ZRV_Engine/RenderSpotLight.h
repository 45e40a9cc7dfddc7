#pragma once

#include "ZRV_Engine/Frustum.h"
#include "ZRV_Engine/RenderPointLight.h"

namespace ZRV_Engine
{
// The two angle fields hold the full cone opening angles in radians, despite
// the accessor names.
class RenderSpotLight : public RenderPointLight
{
public:
    // Hides the point light's setter: a shadow caster rebuilds its transforms.
    void SetPosition(const Vector3& position);
    // Also picks an up vector never parallel to the direction.
    void SetLightDirection(const Vector3& direction);
    void SetCosOuterAngle(float angle);
    void SetCosInnerAngle(float angle) { m_InnerAngle = angle; }
    // Always rebuilds the shadow transforms, also for false.
    void SetShadowCaster(bool caster);

    Matrix4 GetLightViewMatrix() const { return m_LightView; }
    Matrix4 GetLightProjectionMatrix() const { return m_LightProjection; }
    const Vector3& GetLightDirection() const { return m_Direction; }
    float GetCosOuterAngle() const { return m_OuterAngle; }
    float GetCosInnerAngle() const { return m_InnerAngle; }
    bool GetShadowCaster() const { return m_ShadowCaster; }
    const Frustum& GetShadowFrustum() const { return m_ShadowFrustum; }

    void CalculateShadowCasterTransformations();

private:
    Frustum m_ShadowFrustum;
    Matrix4 m_LightView;
    Matrix4 m_LightProjection;
    Vector3 m_Up;
    Vector3 m_Direction;
    float m_OuterAngle = 0.0f;
    float m_InnerAngle = 0.0f;
    bool m_ShadowCaster = false;
};
}
