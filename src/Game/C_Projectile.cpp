/*
 * Registers CProjectile with its base and no properties; the code that fires it fills in its
 * fields.
 */
#include "Game/C_Projectile.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CProjectile, "CProjectile")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\C_Projectile", true);
}
