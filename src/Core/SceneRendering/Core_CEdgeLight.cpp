/*
 * Registers the edge light with reflection and builds it from a radius of its own plus the color
 * and intensity kept by the light base.
 */
#include "Core/SceneRendering/Core_CEdgeLight.h"

#include "Core/Core_Registration.h"

using Vireo::CEdgeLight;
using ZRV_Math::Vector3;

VIREO_REGISTER_TYPE(Vireo::CEdgeLight, "CEdgeLight")
{
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CEdgeLight", true);
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::CLight>();
    // Each form drops arguments from the end: 2.5 alone means radius 2.5, white, intensity 1.
    AddConstructor<float>();
    AddConstructor<float, const Vector3&>();
    AddConstructor<float, const Vector3&, float>();
    AddProperty("Radius", &CEdgeLight::Radius);
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::CEdgeLight, "Handle<CEdgeLight>")

namespace Vireo
{
CEdgeLight::CEdgeLight(float radius, const Vector3& color, float intensity)
    : CLight(color, intensity), Radius(radius)
{
}

Handle<Class> CEdgeLight::GetType() const
{
    return GetStaticType<CEdgeLight>();
}
}
