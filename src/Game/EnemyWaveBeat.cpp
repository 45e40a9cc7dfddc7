/*
 * Registers a wave beat with its spawn list, leaving the alive and dead ids out.
 */
#include "Game/EnemyWaveBeat.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::EnemyWaveBeat, "EnemyWaveBeat")
{
    AddValueLifetime();
    AddCollection("SpawnInstances", &Vireo::EnemyWaveBeat::SpawnInstances);
}
