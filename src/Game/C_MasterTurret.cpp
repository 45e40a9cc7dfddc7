/*
 * Registers CMasterTurret with its base but no properties, so reflection does not list
 * HomePosition or BobHeight.
 */
#include "Game/C_MasterTurret.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CMasterTurret, "CMasterTurret")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_MasterTurret", true);
}
