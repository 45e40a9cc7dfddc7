#pragma once

#include "Core/Core_Component.h"
#include "Game/ArenaObjectTypes.h"
#include "Util/UniqueId.h"

namespace Vireo
{
// A place around an arena where one kind of arena object appears when a wave
// asks for that kind.
class CArenaObjectSpawner : public Component
{
public:
    CArenaObjectSpawner() = default;
    CArenaObjectSpawner(const CArenaObjectSpawner& other) = default;
    CArenaObjectSpawner& operator=(const CArenaObjectSpawner& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CArenaObjectSpawner>(); }

    // One kind; a value of several bits names no archetype and spawns nothing.
    ArenaObjectTypes SpawnerObject = aot_None;
    // The object this spawner made last; removed when its wave ends.
    UniqueId SpawnedId = UniqueId(0xFF);
};
}
