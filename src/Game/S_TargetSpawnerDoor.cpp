/*
 * Drives doors from the numberOfTargets of the spawners in their space. TupleAdded records each
 * door's pose, and UpdateSpace either restores that pose or lifts the door from wherever it
 * stands. Spawners are applied one after another to all doors, so each one works on the positions
 * the one before it left.
 */
#include "Game/S_TargetSpawnerDoor.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::STargetSpawnerDoor, "STargetSpawnerDoor")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_TargetSpawnerDoor", false);
}

namespace Vireo
{
namespace
{
// World units a finished spawner's doors rise per pass, whatever the frame time.
constexpr float k_RisePerPass = 0.1f;
}

void STargetSpawnerDoor::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&,
                                    Handle<CTargetSpawnerDoor>& door, Handle<CTransform>& transform,
                                    Handle<CBoxCollider>&)
{
    // The pose on joining counts as closed, so a door has to stand shut when it enters the system.
    door->closedPosition = transform->GetPosition();
    door->closedRotation = transform->GetRotation();
}

void STargetSpawnerDoor::UpdateSpace(Handle<Space>, SpawnerDoorTuple::Range doors, DoorSpawnerTuple::Range spawners,
                                     DoorCameraTuple::Range cameras)
{
    for (const auto camera : cameras)
    {
        (void)camera;
        for (const auto spawner : spawners)
        {
            // STarget lowers this count by one for each listed target destroyed; a door opens at
            // exactly 0.
            const bool finished = spawner.Get<CTargetSpawner>()->numberOfTargets == 0;
            for (const auto entry : doors)
            {
                CTransform& transform = *entry.Get<CTransform>();
                if (finished)
                {
                    // The current position is read back each time, so the rises add up: 30 passes
                    // lift a door by 3.
                    const ZRV_Math::Vector3 position = transform.GetPosition();
                    entry.Get<CBoxCollider>()->SetSensor(true);
                    transform.SetPosition(position.x, position.y + k_RisePerPass, position.z);
                }
                else
                {
                    const CTargetSpawnerDoor& door = *entry.Get<CTargetSpawnerDoor>();
                    // Written on each pass, so a closed door moved by anything else returns to its
                    // place.
                    transform.SetPosition(door.closedPosition);
                    transform.SetRotation(door.closedRotation);
                }
            }
        }
    }
}

Handle<Class> STargetSpawnerDoor::GetType() const
{
    return GetStaticType<STargetSpawnerDoor>();
}
}
