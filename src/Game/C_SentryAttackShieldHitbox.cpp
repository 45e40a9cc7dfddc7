/*
 * Registers an empty marker component; with no fields to publish, the entry holds only lifetime,
 * base and file attribute.
 */
#include "Game/C_SentryAttackShieldHitbox.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CSentryAttackShieldHitbox, "CSentryAttackShieldHitbox")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_SentryAttackShieldHitbox", true);
}
