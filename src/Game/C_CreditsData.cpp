/*
 * Registers the credits state without properties and defines its GetType override, which returns
 * the class registered for this type.
 */
#include "Game/C_CreditsData.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CCreditsData, "CCreditsData")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_CreditsData", true);
}

namespace Vireo
{
Handle<Class> CCreditsData::GetType() const
{
    return GetStaticType<CCreditsData>();
}
}
