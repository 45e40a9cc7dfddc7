#pragma once

#include <vector>

#include "Core/Core_Handle.h"
#include "Core/Core_IAllocator.h"
#include "Core/Core_TypeOf.h"
#include "Game/EnemySpawnInstance.h"
#include "Reflection/Class.h"
#include "Util/UniqueId.h"

namespace Vireo
{
// The enemies spawned together on one beat of a track, and (at run time only)
// the ids of those still alive and of those gone, collected over every pass.
struct EnemyWaveBeat final
{
    template <class T>
    using List = std::vector<T, New::StlAllocator<T>>;

    virtual Handle<Class> GetType() const { return KindOf<EnemyWaveBeat>(); }

    // Every instance has spawned and died once.
    bool IsFinished() const { return DeadEntities.size() == SpawnInstances.size(); }

    List<EnemySpawnInstance> SpawnInstances;
    List<UniqueId> AliveEntities;
    List<UniqueId> DeadEntities;
};
}
