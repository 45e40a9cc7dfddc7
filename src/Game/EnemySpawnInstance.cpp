/*
 * Registers one enemy spawn record, binding four fields directly and the two cell coordinates
 * through accessors.
 */
#include "Game/EnemySpawnInstance.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::EnemySpawnInstance, "EnemySpawnInstance")
{
    AddValueLifetime();
    AddProperty("Archetype", &Vireo::EnemySpawnInstance::Archetype);
    AddProperty("Rotation", &Vireo::EnemySpawnInstance::Rotation);
    AddProperty("FacePlayer", &Vireo::EnemySpawnInstance::FacePlayer);
    AddProperty("FaceCenter", &Vireo::EnemySpawnInstance::FaceCenter);
    // Files and the editor go through the clamping setters too.
    AddProperty("GridX", &Vireo::EnemySpawnInstance::GetGridX, &Vireo::EnemySpawnInstance::SetGridX);
    // For either coordinate a written 30 becomes 23 and a written -4 becomes 0, so the result
    // still names a grid cell.
    AddProperty("GridY", &Vireo::EnemySpawnInstance::GetGridY, &Vireo::EnemySpawnInstance::SetGridY);
}
