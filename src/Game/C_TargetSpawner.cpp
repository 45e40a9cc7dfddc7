/*
 * Describes the target spawner to the type system with its five settings as properties; the
 * spawnedTargets list has none.
 */
#include "Game/C_TargetSpawner.h"

#include "Core/Core_Registration.h"

using Vireo::CTargetSpawner;

VIREO_REGISTER_TYPE(CTargetSpawner, "CTargetSpawner")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_TargetSpawner", true);
    AddProperty("spawnRadius", &CTargetSpawner::GetSpawnRadius, &CTargetSpawner::SetSpawnRadius);
    AddProperty("distanceMultiplier", &CTargetSpawner::GetDistanceMultiplier, &CTargetSpawner::SetDistanceMultiplier);
    // Both setting and running count, so a read during play gives the targets left, not the
    // starting number.
    AddProperty("numberOfTargets", &CTargetSpawner::GetNumberOfTargets, &CTargetSpawner::SetNumberOfTargets);
    // Counted in grid steps: 50 steps at a distanceMultiplier of 10 span about 500 world units.
    AddProperty("xRand", &CTargetSpawner::GetXRand, &CTargetSpawner::SetXRand);
    AddProperty("zRand", &CTargetSpawner::GetZRand, &CTargetSpawner::SetZRand);
}
