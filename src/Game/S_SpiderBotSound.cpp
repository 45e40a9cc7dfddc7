/*
 * Pushes one sound event to a bot's emitter on the frame it begins to wake or to explode, and
 * nothing on other frames or for other states.
 */
#include "Game/S_SpiderBotSound.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::SSpiderBotSound, "SSpiderBotSound")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_SpiderBotSound", false);
}

namespace Vireo
{
void SSpiderBotSound::UpdateSpace(Handle<Space>, Tuple::Range tuples)
{
    for (const auto entry : tuples)
    {
        const StateMachine* machine = entry.Get<const CStateMachineManager>()->GetStateMachine(k_SpiderBotMachine);
        // An entity with these components that the state system does not run.
        if (machine == nullptr)
            continue;
        // Reads the state that began this frame rather than the current one, which would push the
        // event again on each frame of the state. A bot that falls idle and wakes again sounds
        // again.
        const unsigned began = machine->GetStateBegin();
        if (began == sbs_Awaken)
            entry.Get<CSoundEmitter>()->PushEvent(k_AwakenSound);
        else if (began == sbs_Explode)
            entry.Get<CSoundEmitter>()->PushEvent(k_ExplodeSound);
    }
}

Handle<Class> SSpiderBotSound::GetType() const
{
    return GetStaticType<SSpiderBotSound>();
}
}
