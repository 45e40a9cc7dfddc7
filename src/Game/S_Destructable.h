#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_Destructable.h"

namespace Vireo
{
using DestructableTuple = EntityComponentTuple<CDestructable, CTransform, CRigidBody, CCollider, CModel>;
using DiverTuple = EntityComponentTuple<const CStateMachineManager, const CRigidBody, const CTransform>;

// Breaks destructables touched by an orb, or by the player while anything
// with a state machine dives (machine 0 in state 3), once their grace is
// over: each break throws out "BabyRock" copies at half scale with random
// velocities in the positive octant; the broken rock's faces drift apart for
// a second before it is removed. Anything below height -20 is removed.
class SDestructable : public ISystem<100, DestructableTuple, DiverTuple>
{
public:
    void UpdateSpace(Handle<Space> space, DestructableTuple::Range destructables, DiverTuple::Range divers) override;
    Handle<Class> GetType() const override { return GetStaticType<SDestructable>(); }

private:
    static bool i_AnyoneDiving(DiverTuple::Range divers);
    static void i_Break(const Handle<Space>& space, const DestructableTuple::Entry& entry);
};
}
