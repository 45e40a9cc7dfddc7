#pragma once

#include <set>

#include "Core/Animation/Core_CAnimationController.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/Core_CTransform.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/AIRandomWindow.h"
#include "Game/C_AIMovement.h"
#include "Game/C_AITargeting.h"
#include "Game/C_Health.h"
#include "Game/C_SpiderBot.h"
#include "Util/UniqueId.h"

namespace Vireo
{
// Runs machine 0 of every spider bot: wakes it on a target, circles the
// target, dives when elected, explodes near it and retreats. Bots move only
// through their movement commands. One election at random intervals picks at
// most one of the awake bots to dive.
class SSpiderBotState
    : public ISystem<10, EntityComponentTuple<TupleTags<>, CRigidBody, CStateMachineManager, CTransform, CCollider,
                                              CAnimationController, CSpiderBot, CAITargeting, CAIMovement, CHealth>>
{
public:
    using Tuple = EntityComponentTuple<TupleTags<>, CRigidBody, CStateMachineManager, CTransform, CCollider,
                                       CAnimationController, CSpiderBot, CAITargeting, CAIMovement, CHealth>;

    SSpiderBotState();

    void UpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CRigidBody>& body,
                    Handle<CStateMachineManager>& machines, Handle<CTransform>& transform,
                    Handle<CCollider>& collider, Handle<CAnimationController>& animation,
                    Handle<CSpiderBot>& bot, Handle<CAITargeting>& targeting, Handle<CAIMovement>& movement,
                    Handle<CHealth>& health) override;
    void TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CRigidBody>& body,
                      Handle<CStateMachineManager>& machines, Handle<CTransform>& transform,
                      Handle<CCollider>& collider, Handle<CAnimationController>& animation,
                      Handle<CSpiderBot>& bot, Handle<CAITargeting>& targeting, Handle<CAIMovement>& movement,
                      Handle<CHealth>& health) override;
    Handle<Class> GetType() const override;

    // Seconds from one election to the next.
    AIRandomWindow DiveAttackFrequencyWindow{1.0f, 2.0f};
    // Length of a dive (s).
    AIRandomWindow DiveAttackTimerWindow{2.0f, 3.0f};
    // Circling radius.
    AIRandomWindow StrafeDistanceWindow{20.0f, 30.0f};
    // Length of the explode state (s).
    AIRandomWindow ExplodeTimerWindow{0.3f, 0.4f};
    // Length of the retreat (s).
    AIRandomWindow RetreatOffsetWindow{2.0f, 4.0f};
    // Kept for files and the editor; nothing reads it.
    AIRandomWindow RetreatTimerWindow{0.0f, 0.2f};

    // Awake bots that may be elected: inserted when Awaken begins, erased when
    // Idle begins or the bot leaves the system.
    std::set<UniqueId> DiveCandidates;
    // The bot elected in this update, the byte-0 id when none.
    UniqueId ElectedDiver = UniqueId(0);
    // Time to the next election (s).
    float DiveElectionTimer;

private:
    void i_Elect();
    void i_Step(const Tuple::Entry& entry, StateMachine& machine);
    void i_Begin(const Tuple::Entry& entry, unsigned state);
};
}
