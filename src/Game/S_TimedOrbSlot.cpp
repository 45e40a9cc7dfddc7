#include "Game/S_TimedOrbSlot.h"

#include "Core/Core_Registration.h"
#include "Game/C_Orb.h"
#include "Util/Frametime.h"

using Vireo::STimedOrbSlot;

VIREO_REGISTER_TYPE(STimedOrbSlot, "STimedOrbSlot")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_TimedOrbSlot", false);
}

namespace Vireo
{
void STimedOrbSlot::UpdateSpace(Handle<Space>, Slots::Range slots, Orbs::Range)
{
    for (const Slots::Entry entry : slots)
    {
        CTimedOrbSlot& slot = *entry.Get<CTimedOrbSlot>();
        if (slot.HasFlag(osf_Captured))
            slot.ClearHeldTime();
        if (!slot.HasFlag(osf_Holding))
            continue;
        // The capture frame counts in full.
        slot.AddHeldTime(Frametime::GetDeltaTimeF());
        if (slot.IsReleaseDue())
            i_Release(slot, *entry.Get<const CTransform>());
    }
}

void STimedOrbSlot::i_Release(CTimedOrbSlot& slot, const CTransform& slotTransform)
{
    const Orbs::Entry orb = Orbs::Find(slot.HeldOrbId);
    // One deleted this frame keeps its entry until the frame ends, but is gone.
    if (orb.IsValid() && !orb.GetEntity()->IsRemoved())
    {
        unsigned state = os_Recalling;
        if (!slot.Recall)
        {
            orb.Get<CRigidBody>()->SetLinearVelocity(slotTransform.GetForward() * slot.EjectionSpeed);
            state = os_Loose;
        }
        if (StateMachine* machine = orb.Get<CStateMachineManager>()->GetStateMachine(k_OrbMachine))
            machine->SetState(state);
        orb.Get<CTransform>()->SetParentPreserveWorld(Handle<CTransform>());
    }
    // A vanished orb still counts as let go, so what reacts to a release still does.
    slot.ReleaseOrb();
}
}
