/*
 * Turns state changes of a sentry into sound events: the frame a listed state begins pushes its
 * one event to the emitter, and other frames push nothing. The machine is only read here.
 */
#include "Game/S_SentrySound.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::SSentrySound, "SSentrySound")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_SentrySound", false);
}

namespace Vireo
{
void SSentrySound::UpdateSpace(Handle<Space>, Tuple::Range tuples)
{
    for (const auto entry : tuples)
    {
        const StateMachine* machine = entry.Get<const CStateMachineManager>()->GetStateMachine(k_SentryMachine);
        if (machine == nullptr)
            continue;
        CSoundEmitter& emitter = *entry.Get<CSoundEmitter>();
        // States without a case stay silent here; the proximity attack's sound is pushed by the
        // system that runs that attack.
        switch (machine->GetStateBegin())
        {
        case sns_Awaken: emitter.PushEvent(sse_Awaken); break;
        case sns_Engage: emitter.PushEvent(sse_Engage); break;
        case sns_ShieldCharge: emitter.PushEvent(sse_ShieldCharge); break;
        case sns_TakeDamage: emitter.PushEvent(sse_TakeDamage); break;
        default: break;
        }
    }
}
}
