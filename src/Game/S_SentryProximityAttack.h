#pragma once

#include "Core/Audio/Core_CMidiController.h"
#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_Sentry.h"
#include "Game/C_Vortex.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
// The sentry's close-range attack: on entering it the attack sound starts and
// the sentry's vortex pulls attractable bodies in; the sound's
// "Proximity_Attack" marker switches the pull off and sets off a blast at the
// sentry that hurts the player; a cooldown later the sentry engages again.
class SSentryProximityAttack
    : public ISystem<11,
                     EntityComponentTuple<TupleTags<>, CSentry, CStateMachineManager, CTransform, CSoundEmitter,
                                          CMidiController, CVortex>,
                     EntityComponentTuple<TupleTags<tag_Attractable>, CRigidBody, CTransform>>
{
public:
    using Sentries = EntityComponentTuple<TupleTags<>, CSentry, CStateMachineManager, CTransform, CSoundEmitter,
                                          CMidiController, CVortex>;
    using Bodies = EntityComponentTuple<TupleTags<tag_Attractable>, CRigidBody, CTransform>;

    void UpdateSpace(Handle<Space> space, Sentries::Range sentries, Bodies::Range bodies) override;
    Handle<Class> GetType() const override { return GetStaticType<SSentryProximityAttack>(); }

    static constexpr std::uint32_t k_AttackSound = 0xEB59270Au;
};
}
