#pragma once

#include <cstdint>
#include <vector>

#include "Core/Core_Component.h"
#include "Util/UniqueId.h"

namespace Vireo
{
// A spinning spawner that keeps numberOfTargets targets alive around itself
// while a player is near. STarget lowers the count for each of its targets it
// removes; at 0 the spawner is finished and its doors open.
class CTargetSpawner : public Component
{
public:
    CTargetSpawner() = default;
    CTargetSpawner(const CTargetSpawner& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CTargetSpawner>(); }

    float GetSpawnRadius() const { return spawnRadius; }
    void SetSpawnRadius(float value) { spawnRadius = value; }
    float GetDistanceMultiplier() const { return distanceMultiplier; }
    void SetDistanceMultiplier(float value) { distanceMultiplier = value; }
    std::int32_t GetNumberOfTargets() const { return numberOfTargets; }
    void SetNumberOfTargets(std::int32_t value) { numberOfTargets = value; }
    std::int32_t GetXRand() const { return xRand; }
    void SetXRand(std::int32_t value) { xRand = value; }
    std::int32_t GetZRand() const { return zRand; }
    void SetZRand(std::int32_t value) { zRand = value; }

    // World units; a player strictly closer makes the spawner spawn.
    float spawnRadius = 50.0f;
    // World units between the grid points targets are placed on.
    float distanceMultiplier = 10.0f;
    // Targets still to be destroyed; 0 is finished.
    std::int32_t numberOfTargets = 3;
    // Grid steps of the random x and z offset ranges; values below 1 count as 1.
    std::int32_t xRand = 50;
    std::int32_t zRand = 50;
    // Entities generated here that STarget has not removed yet, oldest first.
    std::vector<UniqueId> spawnedTargets;
};
}
