#pragma once

#include <cstdint>

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CBoxCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Game/C_PlayerState.h"
#include "Game/C_TargetSpawner.h"
#include "ZRV_Math/Quaternion.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
using SpawnerTuple = EntityComponentTuple<CTargetSpawner, CModel, CTransform, CBoxCollider, CRigidBody>;
using SpawnerPlayerTuple = EntityComponentTuple<const CPlayerState, const CTransform>;

// Spawners tumble all the time and, while a player is strictly within their
// radius and they list fewer targets than they still want destroyed, make
// one "GeneratedTarget" per such player and frame at a random grid point
// around themselves, from one template shared by every spawner.
class STargetSpawner : public ISystem<10, SpawnerTuple, SpawnerPlayerTuple>
{
public:
    using SpawnerPlayerTuple::TupleAdded;
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                    Handle<CTargetSpawner>& spawner, Handle<CModel>& model, Handle<CTransform>& transform,
                    Handle<CBoxCollider>& box, Handle<CRigidBody>& body) override;
    void UpdateSpace(Handle<Space> space, SpawnerTuple::Range spawners, SpawnerPlayerTuple::Range players) override;
    Handle<Class> GetType() const override;

    // One frame's tumble of `rotation` over dt seconds, renormalised after each turn.
    static ZRV_Math::Quaternion Tumble(const ZRV_Math::Quaternion& rotation, float dt);
    // A grid offset in steps: RandomInt() mod range - range / 2, a range below 1 counting as 1.
    static std::int32_t DrawSteps(std::int32_t range);
    // True while the list is shorter than a count that is not negative.
    static bool WantsTarget(const CTargetSpawner& spawner);

private:
    // The template of every generated target.
    Archetype targetArchetype;
};
}
