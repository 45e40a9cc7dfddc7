#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CBoxCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Game/C_PlayerState.h"
#include "Game/C_Target.h"
#include "Game/C_TargetSpawner.h"
#include "ZRV_Math/Quaternion.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
using TargetTuple = EntityComponentTuple<CTarget, CModel, CTransform, CBoxCollider, CRigidBody>;
using TargetPlayerTuple = EntityComponentTuple<const CPlayerState, const CTransform>;
using TargetSpawnerListTuple = EntityComponentTuple<CTargetSpawner>;

// Targets turn to face each player and grow in; a contact beginning with
// anything but a player breaks them: their faces fly apart over the hit
// timer, then they are removed and their spawner counts one fewer. Every
// step runs once per player and target, so nothing happens without a player.
class STarget : public ISystem<10, TargetTuple, TargetPlayerTuple, TargetSpawnerListTuple>
{
public:
    using TargetPlayerTuple::TupleAdded;
    using TargetSpawnerListTuple::TupleAdded;
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CTarget>& target,
                    Handle<CModel>& model, Handle<CTransform>& transform, Handle<CBoxCollider>& box,
                    Handle<CRigidBody>& body) override;
    void UpdateSpace(Handle<Space> space, TargetTuple::Range targets, TargetPlayerTuple::Range players,
                     TargetSpawnerListTuple::Range spawners) override;
    Handle<Class> GetType() const override;

    // The turn about +y that points local +z at `to` from `from` in the
    // horizontal plane; the dot is clamped so rounding never gives NaN.
    static ZRV_Math::Quaternion FacingRotation(const ZRV_Math::Vector3& from, const ZRV_Math::Vector3& to);
};
}
