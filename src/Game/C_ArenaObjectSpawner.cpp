/*
 * Registers the spawner with the kind of object it makes as its one property; the id of the object
 * last made is run-time state and is left out.
 */
#include "Game/C_ArenaObjectSpawner.h"

#include "Core/Core_Registration.h"

using Vireo::CArenaObjectSpawner;

VIREO_REGISTER_TYPE(CArenaObjectSpawner, "CArenaObjectSpawner")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_ArenaObjectSpawner", true);
    AddProperty("SpawnerObject", &CArenaObjectSpawner::SpawnerObject);
}
