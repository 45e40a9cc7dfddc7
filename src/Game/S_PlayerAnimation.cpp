#include "Game/S_PlayerAnimation.h"

#include <iterator>

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::SPlayerAnimation, "SPlayerAnimation")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_PlayerAnimation", false);
}

namespace Vireo
{
namespace
{
struct StateClip
{
    const char* clip;
    // The playback speed, times CurrentSpeed when scaled.
    float speed;
    bool scaledBySpeed;
    bool loop;
};

// By body state: Idle, Walk, Run, Dive, Draw, Recall, Ascend.
constexpr StateClip k_Clips[] = {
    {"Anim_Player_Idle", 1.0f, false, true},         {"Anim_Player_Walk", 0.33333334f, true, true},
    {"Anim_Player_Run", 0.033333335f, true, true},   {"Anim_Player_Dive", 1.0f, false, false},
    {"Anim_Player_Draw", 1.75f, false, false},       {"Anim_Player_Recall", 2.0f, false, false},
    {"Anim_Player_Ascend", 1.0f, false, false},
};

constexpr AnimationEvent k_Marks[] = {
    {pam_WalkStepA, 0.06f}, {pam_WalkStepB, 0.8f},  {pam_RunStepA, 0.3f},
    {pam_RunStepB, 0.8f},   {pam_DiveLandA, 0.55f}, {pam_DiveLandB, 0.75f},
};
}

void SPlayerAnimation::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CAnimationController>&,
                                  Handle<CAnimationObserver>& observer, Handle<const CStateMachineManager>&,
                                  Handle<const CPlayerState>&, Handle<const CPlayerMovement>&)
{
    // A mark already there is refused, so a player that joins again keeps six.
    for (const AnimationEvent& mark : k_Marks)
        observer->RegisterEvent(mark);
}

void SPlayerAnimation::UpdateSpace(Handle<Space>, Tuple::Range tuples)
{
    for (const auto entry : tuples)
    {
        const StateMachine* body = entry.Get<const CStateMachineManager>()->GetStateMachine(k_PlayerBodyMachine);
        if (body == nullptr)
            continue;
        const unsigned began = body->GetStateBegin();
        if (began >= std::size(k_Clips))
            continue;
        const StateClip& row = k_Clips[began];
        CAnimationController& controller = *entry.Get<CAnimationController>();
        // An unknown clip leaves the controller without one; speed and looping are set all the same.
        controller.Play(row.clip);
        controller.PlaybackSpeed =
            row.scaledBySpeed ? entry.Get<const CPlayerMovement>()->CurrentSpeed * row.speed : row.speed;
        controller.Loop = row.loop;
    }
}

Handle<Class> SPlayerAnimation::GetType() const
{
    return GetStaticType<SPlayerAnimation>();
}
}
