/*
 * Fills and empties the arenas as their waves begin and end, following the machine that
 * SArenaController drives. Each update first looks for living arena objects, then reports cleared
 * enemies, then lets every spawner create or remove its object. The tag given to each spawned
 * object links these steps, because the scan finds objects by it.
 */
#include "Game/S_ArenaObjectSpawner.h"

#include <cstdio>

#include "Core/Core_Registration.h"
#include "Game/ArenaAnnounce.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"

VIREO_REGISTER_TYPE(Vireo::SArenaObjectSpawner, "SArenaObjectSpawner")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_ArenaObjectSpawner", false);
}

namespace Vireo
{
namespace
{
}

// Maps each kind to the archetype it spawns. The lookup needs an exact key, so a spawner whose
// value combines several kinds finds no entry and makes nothing.
SArenaObjectSpawner::SArenaObjectSpawner()
    : ArchetypeNames{{aot_Turret, "Turret"}, {aot_SpiderBot, "SpiderBot"}, {aot_Pillar, "Pillar"}, {aot_Sentry, "Sentry"}}
{
}

void SArenaObjectSpawner::UpdateSpace(Handle<Space> space, SpawnerArenaTuple::Range arenas,
                                      SpawnerTuple::Range spawners, ArenaObjectTuple::Range objects)
{
    // Taken once for the whole space and before anything is spawned in this pass. All arenas share
    // the answer, so an object left from one keeps the others from being cleared too.
    bool anyObject = false;
    for (const auto object : objects)
        if (object.Get<CTransform>().IsValid())
            anyObject = true;

    for (const auto arenaEntry : arenas)
    {
        const Handle<CArenaController>& arena = arenaEntry.Get<CArenaController>();
        const Handle<CStateMachineManager>& machines = arenaEntry.Get<CStateMachineManager>();
        if (!arena.IsValid() || !machines.IsValid())
            continue;
        const StateMachine* machine = machines->GetStateMachine(ArenaMachine::Index);
        if (machine == nullptr)
            continue;

        // Not in the frame the wave began: its objects join the lists at the frame's end.
        if (machine->GetState() == ArenaMachine::Wave && machine->GetStateBegin() != ArenaMachine::Wave && !anyObject)
            arena->MarkEnemiesCleared();

        // HasWaves is part of the flag because GetCurrentWave is called below only when it is
        // true.
        const bool waveBegan = machine->GetStateBegin() == ArenaMachine::Wave && arena->HasWaves();
        const bool waveEnded = machine->GetStateEnd() == ArenaMachine::Wave;
        for (const auto spawnerEntry : spawners)
        {
            const Handle<CTransform>& place = spawnerEntry.Get<CTransform>();
            const Handle<CArenaObjectSpawner>& spawner = spawnerEntry.Get<CArenaObjectSpawner>();
            if (!place.IsValid() || !spawner.IsValid())
                continue;
            // The kinds are bits: a wave asking for aot_Turret and aot_Pillar wakes the spawners
            // of both.
            if (waveBegan && (spawner->SpawnerObject & arena->GetCurrentWave().ObjectTypes) != 0)
            {
                const auto name = ArchetypeNames.find(spawner->SpawnerObject);
                const Handle<Archetype> archetype =
                    name != ArchetypeNames.end() ? Resources::Get<Archetype>(name->second) : Handle<Archetype>();
                if (archetype.IsValid())
                {
                    const Handle<CTransform> prototype = archetype->GetComponent<CTransform>();
                    if (prototype.IsValid())
                    {
                        // The place is written into the archetype before CreateEntity receives it,
                        // and each spawner writes its own again before creating.
                        prototype->SetPosition(place->GetWorldPosition());
                        // Without this tag the object would not be in ArenaObjectTuple, and the
                        // wave would count as cleared while it still stood.
                        archetype->GetTags().AddTag(tag_ArenaObject);
                        // The id is kept on the spawner because it is needed again when the wave
                        // ends.
                        spawner->SpawnedId = Space::CreateEntity(space, "Arena" + name->second, *archetype);
                    }
                    else
                        std::fprintf(stderr, "Game: the archetype \"%s\" has no CTransform; the arena spawns none\n",
                                     name->second.c_str());
                }
            }
            // Runs for each valid spawner, also one that made nothing in this wave or whose object
            // is already gone, so RemoveEntity has to accept an id with no living entity.
            if (waveEnded)
                space->RemoveEntity(spawner->SpawnedId);
        }
    }
}
}
