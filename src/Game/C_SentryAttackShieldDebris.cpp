/*
 * Registers a marker without fields or properties, which makes the type known by name and as a
 * kind of Component.
 */
#include "Game/C_SentryAttackShieldDebris.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CSentryAttackShieldDebris, "CSentryAttackShieldDebris")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_SentryAttackShieldDebris", true);
}
