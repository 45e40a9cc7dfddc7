#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Game/C_Exp.h"
#include "Game/GameEntityTags.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
using ExpTuple = EntityComponentTuple<TupleTags<tag_Exp>, CTransform, CRigidBody, CExp>;

// Experience orbs rest for two seconds with a weak push away from the player,
// wake with one strong push toward him, are pulled in harder the farther they
// are and, closer than 2, are parked far above for good (their bodies held
// still) while the camera gives a short shake and pulse.
class SExpController : public ISystem<100, ExpTuple>
{
public:
    void UpdateSpace(Handle<Space> space, ExpTuple::Range orbs) override;
    Handle<Class> GetType() const override;

    // Drawn toward while there is no player; stays at the origin.
    ZRV_Math::Vector3 fallbackTarget;
};
}
