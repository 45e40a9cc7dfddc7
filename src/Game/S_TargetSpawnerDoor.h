#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CBoxCollider.h"
#include "Game/C_GameCamera.h"
#include "Game/C_TargetSpawner.h"
#include "Game/C_TargetSpawnerDoor.h"

namespace Vireo
{
using SpawnerDoorTuple = EntityComponentTuple<CTargetSpawnerDoor, CTransform, CBoxCollider>;
using DoorSpawnerTuple = EntityComponentTuple<CTargetSpawner>;
using DoorCameraTuple = EntityComponentTuple<CGameCamera>;

// Doors follow every target spawner of their space: held at the pose they
// joined with while a spawner still wants targets destroyed, made passable
// and raised 0.1 a pass once one is finished. Only spaces with a game camera
// are served; each camera makes one more pass.
class STargetSpawnerDoor : public ISystem<10, SpawnerDoorTuple, DoorSpawnerTuple, DoorCameraTuple>
{
public:
    using DoorSpawnerTuple::TupleAdded;
    using DoorCameraTuple::TupleAdded;
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CTargetSpawnerDoor>& door,
                    Handle<CTransform>& transform, Handle<CBoxCollider>& box) override;
    void UpdateSpace(Handle<Space> space, SpawnerDoorTuple::Range doors, DoorSpawnerTuple::Range spawners,
                     DoorCameraTuple::Range cameras) override;
    Handle<Class> GetType() const override;
};
}
