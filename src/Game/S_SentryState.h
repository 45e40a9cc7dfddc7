#pragma once

#include "Core/Animation/Core_CAnimationController.h"
#include "Core/Audio/Core_CMidiController.h"
#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_AIMovement.h"
#include "Game/C_AITargeting.h"
#include "Game/C_OrbLauncher.h"
#include "Game/C_Sentry.h"
#include "Game/C_UnitTag.h"

namespace Vireo
{
// Runs machine 0 of every sentry: wakes it on a target, engages (faces and
// seeks the target), raises the shield when the target aims a drawn orb at
// its front or comes close, holds it while the target draws and retracts it,
// and now and then starts a proximity attack. Sentries move only through
// their movement commands.
class SSentryState
    : public ISystem<10,
                     EntityComponentTuple<TupleTags<>, CSentry, CAnimationController, CSoundEmitter, CTransform,
                                          CRigidBody, CStateMachineManager, CMidiController, CAITargeting,
                                          CAIMovement>,
                     EntityComponentTuple<TupleTags<>, const CUnitTag, COrbLauncher, const CStateMachineManager>>
{
public:
    using Sentries = EntityComponentTuple<TupleTags<>, CSentry, CAnimationController, CSoundEmitter, CTransform,
                                          CRigidBody, CStateMachineManager, CMidiController, CAITargeting,
                                          CAIMovement>;
    using Units = EntityComponentTuple<TupleTags<>, const CUnitTag, COrbLauncher, const CStateMachineManager>;
    using Units::TupleAdded;

    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CSentry>& sentry,
                    Handle<CAnimationController>& animation, Handle<CSoundEmitter>& emitter,
                    Handle<CTransform>& transform, Handle<CRigidBody>& body, Handle<CStateMachineManager>& machines,
                    Handle<CMidiController>& midi, Handle<CAITargeting>& targeting,
                    Handle<CAIMovement>& movement) override;
    void UpdateSpace(Handle<Space> space, Sentries::Range sentries, Units::Range units) override;
    Handle<Class> GetType() const override { return GetStaticType<SSentryState>(); }

    // Stops whatever the sentry's own sound object plays (the engaged loop).
    static constexpr std::uint32_t k_StopSentrySounds = 0x22045A6Bu;

private:
    void i_Step(const Handle<Space>& space, const Sentries::Entry& entry, StateMachine& machine,
                Units::Range units);
};
}
