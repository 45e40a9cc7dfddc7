/*
 * Registers the directional light with reflection and builds it by handing color and intensity to
 * the light base and keeping the direction itself.
 */
#include "Core/SceneRendering/Core_CDirectionalLight.h"

#include "Core/Core_Registration.h"

using Vireo::CDirectionalLight;
using ZRV_Math::Vector3;

VIREO_REGISTER_TYPE(Vireo::CDirectionalLight, "CDirectionalLight")
{
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CDirectionalLight", true);
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::CLight>();
    // The shorter argument lists are registered one by one, next to the default constructor;
    // whatever is left out takes the header's default, so a direction alone gives a white light of
    // intensity 1.
    AddConstructor<const Vector3&>();
    AddConstructor<const Vector3&, const Vector3&>();
    AddConstructor<const Vector3&, const Vector3&, float>();
    AddProperty("Direction", &CDirectionalLight::Direction);
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::CDirectionalLight, "Handle<CDirectionalLight>")

namespace Vireo
{
CDirectionalLight::CDirectionalLight(const Vector3& direction, const Vector3& color, float intensity)
    : CLight(color, intensity), Direction(direction)
{
}

Handle<Class> CDirectionalLight::GetType() const
{
    return GetStaticType<CDirectionalLight>();
}
}
