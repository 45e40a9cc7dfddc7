/*
 * Registers what the light components have in common, so that the registrations naming this class
 * as their base need to add only their own values. Color and intensity are exposed twice: as
 * properties bound to the fields, and as member functions carrying trigger texts.
 */
#include "Core/SceneRendering/Core_CLight.h"

#include "Core/Core_Registration.h"

using Vireo::CLight;
using ZRV_Math::Vector3;

// No constructor: only the four kinds of light can be made.
VIREO_REGISTER_TYPE(Vireo::CLight, "CLight")
{
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CLight", true);
    SetSize();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddProperty("Color", &CLight::Color);
    AddProperty("Intensity", &CLight::Intensity);
    // The function and its trigger attribute are tied together by the name string, so a rename has
    // to change both lines.
    AddMemberFunction("SetColor", &CLight::SetColor);
    // The setter texts have a {0:...} slot for their one argument; the getter texts have none.
    AddFieldAttribute<Vireo::TriggerAttr>("SetColor", "Light", "Set {c:light} color to {0:color}");
    AddMemberFunction("GetColor", &CLight::GetColor);
    AddFieldAttribute<Vireo::TriggerAttr>("GetColor", "Light", "Get {c:light} color");
    AddMemberFunction("SetIntensity", &CLight::SetIntensity);
    AddFieldAttribute<Vireo::TriggerAttr>("SetIntensity", "Light", "Set {c:light} intensity to {0:intensity}");
    AddMemberFunction("GetIntensity", &CLight::GetIntensity);
    AddFieldAttribute<Vireo::TriggerAttr>("GetIntensity", "Light", "Get {c:light} intensity");
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::CLight, "Handle<CLight>")

namespace Vireo
{
Handle<Class> CLight::GetType() const
{
    return GetStaticType<CLight>();
}
}
