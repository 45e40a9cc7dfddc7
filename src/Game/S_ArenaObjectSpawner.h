#pragma once

#include <map>
#include <string>

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_ArenaController.h"
#include "Game/C_ArenaObjectSpawner.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
using SpawnerArenaTuple = EntityComponentTuple<CArenaController, CStateMachineManager>;
using SpawnerTuple = EntityComponentTuple<CTransform, CArenaObjectSpawner>;
using ArenaObjectTuple = EntityComponentTuple<TupleTags<tag_ArenaObject>, CTransform>;

// When any arena of the space begins a wave, each spawner whose kind the wave
// asks for makes "Arena" + the kind's archetype name at its place, tagged as
// an arena object; once none is left the wave's enemies count as cleared, and
// when the wave ends each spawner removes what it made.
class SArenaObjectSpawner : public ISystem<101, SpawnerArenaTuple, SpawnerTuple, ArenaObjectTuple>
{
public:
    SArenaObjectSpawner();
    void UpdateSpace(Handle<Space> space, SpawnerArenaTuple::Range arenas, SpawnerTuple::Range spawners,
                     ArenaObjectTuple::Range objects) override;
    Handle<Class> GetType() const override { return GetStaticType<SArenaObjectSpawner>(); }

    std::map<ArenaObjectTypes, std::string> ArchetypeNames;
};
}
