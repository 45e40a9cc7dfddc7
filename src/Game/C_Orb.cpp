/*
 * Registers COrb and its handle type, and defines GetType, which returns the class registered
 * here.
 */
#include "Game/C_Orb.h"

#include "Core/Core_Registration.h"

using Vireo::COrb;

VIREO_REGISTER_HANDLE_TYPE(Vireo::COrb, "Handle<COrb>")

VIREO_REGISTER_TYPE(COrb, "COrb")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\C_Orb.cpp", true);
    // The only tunable; the recall fields and LauncherId are live state and get no property.
    AddProperty("TimeInAir", &COrb::TimeInAir);
}

namespace Vireo
{
Handle<Class> COrb::GetType() const
{
    return GetStaticType<COrb>();
}
}
