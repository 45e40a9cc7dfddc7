/*
 * Checks each player's body state machine every update and turns the rigid body static in the
 * update where the ascend state begins. It keeps no record of its own, so the begin value alone
 * triggers the change.
 */
#include "Game/S_PlayerAscend.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::SPlayerAscend, "SPlayerAscend")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_PlayerAscend", false);
}

namespace Vireo
{
void SPlayerAscend::UpdateSpace(Handle<Space>, PlayerAscendTuple::Range players)
{
    for (const auto entry : players)
    {
        const Handle<CStateMachineManager>& machines = entry.Get<CStateMachineManager>();
        const Handle<CRigidBody>& body = entry.Get<CRigidBody>();
        if (!machines.IsValid() || !body.IsValid())
            continue;
        // Can be null, so the begin test below checks the pointer first.
        const StateMachine* state = machines->GetStateMachine(k_PlayerBodyMachine);
        if (state != nullptr && state->GetStateBegin() == pbs_Ascend)
            body->SetRigidBodyType(rbt_Static);
    }
}

Handle<Class> SPlayerAscend::GetType() const
{
    return GetStaticType<SPlayerAscend>();
}
}
