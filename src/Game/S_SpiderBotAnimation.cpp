/*
 * Maps each spider bot state to a clip, a speed and a loop flag, and applies that row to the
 * controller on the frame the state begins.
 */
#include "Game/S_SpiderBotAnimation.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::SSpiderBotAnimation, "SSpiderBotAnimation")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_SpiderBotAnimation", false);
}

namespace Vireo
{
namespace
{
// One table row. A speed of 0 freezes the bot on the clip's first frame, since the position is set
// to 0 as well.
struct StateClip
{
    const char* clip;
    float speed;
    bool loop;
};

// By state number: Idle, Awaken, Strafe, DiveAttack, Explode, Retreat.
constexpr StateClip k_Clips[] = {
    {"Anim_SpiderBot_Test", 0.0f, true}, {"Anim_SpiderBot_Awaken", 1.0f, false}, {"Anim_SpiderBot_Run", 1.0f, true},
    {"Anim_SpiderBot_Run", 1.0f, true},  {"Anim_SpiderBot_Attack", 1.0f, false}, {"Anim_SpiderBot_Run", 0.0f, true},
};
}

void SSpiderBotAnimation::UpdateSpace(Handle<Space>, Tuple::Range tuples)
{
    for (const auto entry : tuples)
    {
        const StateMachine* machine = entry.Get<const CStateMachineManager>()->GetStateMachine(k_SpiderBotMachine);
        if (machine == nullptr)
            continue;
        const unsigned began = machine->GetStateBegin();
        // The state number is the row index, so the table must keep the order of the states. This
        // test also drops the frames on which no state begins: 1 selects the awaken clip, 6 is
        // past the end.
        if (began >= std::size(k_Clips))
            continue;
        const StateClip& row = k_Clips[began];
        CAnimationController& animation = *entry.Get<CAnimationController>();
        animation.Play(row.clip);
        // Strafe and DiveAttack share the run clip, so the rewind is set explicitly rather than
        // left to the change of clip.
        animation.SetCurrentPosition(0.0f);
        animation.PlaybackSpeed = row.speed;
        animation.Loop = row.loop;
    }
}

Handle<Class> SSpiderBotAnimation::GetType() const
{
    return GetStaticType<SSpiderBotAnimation>();
}
}
