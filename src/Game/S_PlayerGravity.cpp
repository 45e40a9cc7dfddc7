/*
 * Looks up each player's body state machine and sets the rigid body's gravity scale from the state
 * that begins in this update.
 */
#include "Game/S_PlayerGravity.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::SPlayerGravity, "SPlayerGravity")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_PlayerGravity", false);
}

namespace Vireo
{
void SPlayerGravity::UpdateSpace(Handle<Space>, PlayerGravityTuple::Range players)
{
    for (const auto entry : players)
    {
        const Handle<CRigidBody>& body = entry.Get<CRigidBody>();
        const Handle<CStateMachineManager>& machines = entry.Get<CStateMachineManager>();
        if (!body.IsValid() || !machines.IsValid())
            continue;
        const StateMachine* state = machines->GetStateMachine(k_PlayerBodyMachine);
        // Without a body machine the scale keeps its last value.
        if (state == nullptr)
            continue;
        // Written every update, not just on a change, so a scale set elsewhere on this body is
        // overwritten.
        body->GravityScale = state->GetStateBegin() == pbs_Dive ? 0.0f : 1.0f;
    }
}

Handle<Class> SPlayerGravity::GetType() const
{
    return GetStaticType<SPlayerGravity>();
}
}
