/*
 * Registers the point light with reflection and builds it from a radius, leaving color and
 * intensity to the light base.
 */
#include "Core/SceneRendering/Core_CPointLight.h"

#include "Core/Core_Registration.h"

using Vireo::CPointLight;
using ZRV_Math::Vector3;

VIREO_REGISTER_TYPE(Vireo::CPointLight, "CPointLight")
{
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CPointLight.cpp", true);
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    // Color, Intensity and their trigger functions are registered on this base, so just Radius is
    // added below.
    AddBase<Vireo::CLight>();
    AddConstructor<float>();
    AddConstructor<float, const Vector3&>();
    // Argument order is radius, color, intensity; the two floats stand at opposite ends.
    AddConstructor<float, const Vector3&, float>();
    AddProperty("Radius", &CPointLight::Radius);
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::CPointLight, "Handle<CPointLight>")

namespace Vireo
{
CPointLight::CPointLight(float radius, const Vector3& color, float intensity)
    : CLight(color, intensity), Radius(radius)
{
}

Handle<Class> CPointLight::GetType() const
{
    return GetStaticType<CPointLight>();
}
}
