/*
 * Makes the empty shield marker known to the type system under its class name, with no properties.
 */
#include "Game/C_SentryShield.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CSentryShield, "CSentryShield")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_SentryShield", true);
}
