/*
 * Each update looks up every turret's state machine and pushes the theme event on that turret's
 * sound emitter when the Active state has just begun.
 */
#include "Game/S_MasterTurretSound.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::SMasterTurretSound, "SMasterTurretSound")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_MasterTurretSound", false);
}

namespace Vireo
{
void SMasterTurretSound::UpdateSpace(Handle<Space>, Tuple::Range tuples)
{
    for (const auto entry : tuples)
    {
        // The machine is created by the state system as the turret enters; this system only reads
        // it.
        const StateMachine* machine = entry.Get<const CStateMachineManager>()->GetStateMachine(k_MasterTurretMachine);
        // A turret that its state system does not run has no machine 0.
        if (machine != nullptr && machine->GetStateBegin() == mts_Active)
            entry.Get<CSoundEmitter>()->PushEvent(k_ThemeSound);
    }
}

Handle<Class> SMasterTurretSound::GetType() const
{
    return GetStaticType<SMasterTurretSound>();
}
}
