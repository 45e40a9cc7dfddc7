#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Game/C_Vortex.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
// Applies every vortex of a space to every attractable body of it: dynamic
// bodies get a force, kinematic ones have their horizontal velocity steered
// toward the pull and their vertical velocity toward 0, static ones are left.
class SVortex : public ISystem<100, EntityComponentTuple<TupleTags<>, const CTransform, CVortex>,
                               EntityComponentTuple<TupleTags<tag_Attractable>, CRigidBody, CTransform>>
{
public:
    using Vortices = EntityComponentTuple<TupleTags<>, const CTransform, CVortex>;
    using Bodies = EntityComponentTuple<TupleTags<tag_Attractable>, CRigidBody, CTransform>;

    void UpdateSpace(Handle<Space> space, Vortices::Range vortices, Bodies::Range bodies) override;
    Handle<Class> GetType() const override { return GetStaticType<SVortex>(); }

    // Draws each vortex's radius and a marker on each attractable body.
    bool DebugDraw = false;
};
}
