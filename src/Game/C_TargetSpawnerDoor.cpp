/*
 * Registers the spawner door without properties, so its recorded closed pose cannot be reached by
 * name.
 */
#include "Game/C_TargetSpawnerDoor.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CTargetSpawnerDoor, "CTargetSpawnerDoor")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_TargetSpawnerDoor", true);
}
