#pragma once

#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Game/C_SweptController.h"

namespace Vireo
{
// Gravity of the swept bodies: GravityScale velocity units off the vertical
// velocity in every fixed step (per step, not per second).
class SSweptControllerGravity : public ISystem<100, EntityComponentTuple<CRigidBody, CSweptController>>
{
public:
    using Tuple = EntityComponentTuple<CRigidBody, CSweptController>;

    void FixedUpdateSpace(Handle<Space> space, Tuple::Range bodies) override;
    Handle<Class> GetType() const override;
};
}
