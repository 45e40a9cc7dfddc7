#pragma once

#include <cstdint>

#include "Core/Core_Component.h"

namespace Vireo
{
// The game's blackboard of whole-game counts: player pods and engaged enemies.
// Nothing of it is stored in files.
class CGameManager : public Component
{
public:
    CGameManager() = default;
    CGameManager(const CGameManager& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CGameManager>(); }

    // One pod fewer, never below 0.
    void LosePod();

    // PodCount and PodsRemaining hold counted values.
    bool PodsInitialized = false;
    // Player pods in the space when first counted.
    std::int32_t PodCount = 0;
    // Pods left; pod i shows active while i < PodsRemaining.
    std::int32_t PodsRemaining = 0;
    // Enemy units that have a target, counted each frame.
    std::int32_t EngagedEnemyCount = 0;
};
}
