/*
 * Registers the marker CMasterTurretFlare, which adds no fields of its own and therefore lists no
 * properties.
 */
#include "Game/C_MasterTurretFlare.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CMasterTurretFlare, "CMasterTurretFlare")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_MasterTurretFlare", true);
}
