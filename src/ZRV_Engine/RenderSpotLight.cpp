/*
 * Rebuilds a spot light's view, projection and frustum from its fields. The setters for position,
 * direction and outer angle do so only while the light casts shadows.
 */
#include "ZRV_Engine/RenderSpotLight.h"

#include "ZRV_Math/Random.h"

#include <algorithm>
#include <numbers>

namespace ZRV_Engine
{
void RenderSpotLight::SetPosition(const Vector3& position)
{
    m_Position = position;
    if (m_ShadowCaster)
        CalculateShadowCasterTransformations();
}

void RenderSpotLight::SetLightDirection(const Vector3& direction)
{
    m_Direction = direction;
    m_Up = ZRV_Math::RandomNormal(direction);
    if (m_ShadowCaster)
        CalculateShadowCasterTransformations();
}

void RenderSpotLight::SetCosOuterAngle(float angle)
{
    m_OuterAngle = angle;
    if (m_ShadowCaster)
        CalculateShadowCasterTransformations();
}

void RenderSpotLight::SetShadowCaster(bool caster)
{
    m_ShadowCaster = caster;
    CalculateShadowCasterTransformations();
}

void RenderSpotLight::CalculateShadowCasterTransformations()
{
    constexpr float k_Near = 0.1f;
    constexpr float k_Pi = std::numbers::pi_v<float>;
    // Two cross products give an up vector at right angles to the direction. Direction (0, 0, 1)
    // and m_Up (0, 1, 0) give side (-1, 0, 0) and up (0, -1, 0), opposite to m_Up.
    const Vector3 side = m_Direction.Cross(m_Up);
    const Vector3 up = m_Direction.Cross(side);
    m_LightView = Matrix4::LookAtRH(m_Position, m_Direction, up);
    // An opening of 0 or pi, or a range inside the near plane, has no finite projection.
    const float fov = std::clamp(m_OuterAngle, 0.01f, k_Pi - 0.01f);
    // A range of 0.05 gives a far plane of 0.11, still beyond the near one.
    const float far = std::max(m_RadiusRange, k_Near + 0.01f);
    m_LightProjection = Matrix4::PerspectiveFovRH(fov, 1.0f, k_Near, far);
    m_ShadowFrustum.CreateFrustum(m_LightProjection * m_LightView);
}
}
