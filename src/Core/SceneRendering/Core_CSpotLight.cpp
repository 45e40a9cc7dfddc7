/*
 * Registers the spot light with reflection and constructs it. Color and intensity go to the light
 * base, while the cone's shape, its range and the shadow switch are kept here. The registered
 * argument lists follow the order of the C++ constructor and drop values from the end, which then
 * take the header's defaults.
 */
#include "Core/SceneRendering/Core_CSpotLight.h"

#include "Core/Core_Registration.h"

using Vireo::CSpotLight;
using ZRV_Math::Vector3;

VIREO_REGISTER_TYPE(Vireo::CSpotLight, "CSpotLight")
{
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CSpotLight", true);
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::CLight>();
    AddConstructor<const Vector3&>();
    AddConstructor<const Vector3&, float>();
    AddConstructor<const Vector3&, float, float>();
    // The three floats are falloff, inner angle and outer angle; range stays 1 and the light is
    // white.
    AddConstructor<const Vector3&, float, float, float>();
    // No five-argument form.
    AddConstructor<const Vector3&, float, float, float, float, const Vector3&>();
    AddConstructor<const Vector3&, float, float, float, float, const Vector3&, float>();
    AddConstructor<const Vector3&, float, float, float, float, const Vector3&, float, bool>();
    AddProperty("Direction", &CSpotLight::Direction);
    AddProperty("Falloff", &CSpotLight::Falloff);
    AddProperty("InnerAngle", &CSpotLight::InnerAngle);
    AddProperty("OuterAngle", &CSpotLight::OuterAngle);
    AddProperty("Range", &CSpotLight::Range);
    AddProperty("ShadowCaster", &CSpotLight::ShadowCaster);
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::CSpotLight, "Handle<CSpotLight>")

namespace Vireo
{
// Four floats stand in a row, so swapping two of them still compiles. The angles are in radians
// and default to 45 and 60 degrees; they are stored without being compared with each other.
CSpotLight::CSpotLight(const Vector3& direction, float falloff, float innerAngle, float outerAngle, float range, const Vector3& color, float intensity, bool shadowCaster)
    : CLight(color, intensity), Direction(direction), Falloff(falloff), InnerAngle(innerAngle), OuterAngle(outerAngle),
      Range(range), ShadowCaster(shadowCaster)
{
}

Handle<Class> CSpotLight::GetType() const
{
    return GetStaticType<CSpotLight>();
}
}
