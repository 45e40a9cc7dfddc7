/*
 * Drives a sentry's animation, point light and shield material from its state machine. Two
 * different questions are asked of the machine each frame: the current state decides whether light
 * and glow follow the music, and the state that has just begun picks a row of k_Clips to set up
 * the animation controller. The controller then runs by itself until another state begins.
 */
#include "Game/S_SentryAnimation.h"

#include <iterator>

#include "Core/Core_Registration.h"
#include "Core/Resources/Core_PhongMaterial.h"

VIREO_REGISTER_TYPE(Vireo::SSentryAnimation, "SSentryAnimation")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_SentryAnimation", false);
}

namespace Vireo
{
namespace
{
constexpr char k_ShieldKey[] = "Shield";

struct StateClip
{
    const char* clip;
    // Start at the clip's end instead of its start.
    bool fromEnd;
    // Leaves PlaybackSpeed as the previous clip set it; the speed in the row is then ignored.
    bool keepSpeed;
    // Negative runs the clip backwards, which only makes sense together with fromEnd.
    float speed;
    bool loop;
    bool playing;
};

// By state number: Dormant, Awaken, Engage, ProximityAttack, ShieldCharge,
// ShieldHold, ShieldRetract, TakeDamage.
constexpr StateClip k_Clips[] = {
    {"Anim_Sentry_AwakenExtended", false, false, 0.0f, false, true},
    {"Anim_Sentry_AwakenExtended", false, false, 1.0f, false, true},
    {"Anim_Sentry_Idle", false, false, 1.0f, true, true},
    {"Anim_Sentry_ProximityAttack", false, false, 1.0f, false, true},
    {"Anim_Sentry_Shield", false, false, 1.0f, false, true},
    // The raised shield's last pose, frozen.
    {"Anim_Sentry_Shield", true, true, 0.0f, false, false},
    {"Anim_Sentry_Shield", true, false, -1.0f, false, true},
    {"Anim_Sentry_TakeDamage", false, false, 0.5f, false, true},
};

// In the other states UpdateSpace writes neither light nor material, so both stay at the last
// level they were given.
bool Glows(unsigned state)
{
    return state == sns_Awaken || state == sns_Engage || state == sns_ShieldHold;
}
}

void SSentryAnimation::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&,
                                  Handle<CAnimationController>& animation, Handle<CModel>&, Handle<CPointLight>&,
                                  Handle<const CMidiController>&, Handle<const CStateMachineManager>&,
                                  Handle<const CSentry>&)
{
    // Nothing plays until the first state begins.
    animation->Playing = false;
}

void SSentryAnimation::UpdateSpace(Handle<Space>, Tuple::Range tuples)
{
    for (const auto entry : tuples)
    {
        const StateMachine* machine = entry.Get<const CStateMachineManager>()->GetStateMachine(k_SentryMachine);
        if (machine == nullptr)
            continue;
        if (Glows(machine->GetState()))
        {
            // One value feeds both outputs: 0.5 gives the light an intensity of 2.5 and the
            // material 0.5.
            const float level = entry.Get<const CMidiController>()->GetChannel(0).automations[0].value;
            entry.Get<CPointLight>()->SetIntensity(level * k_LightIntensityMax);
            // A model without a Phong "Shield" material only lights up.
            const Handle<PhongMaterial> shield =
                entry.Get<CModel>()->GetMaterial(k_ShieldKey).DynamicCast<PhongMaterial>();
            if (shield.IsValid())
                shield->SetEmissiveIntensity(level);
        }

        const unsigned began = machine->GetStateBegin();
        // Guards the table lookup: only 0 to 7 have a row, and any other number leaves the
        // animation alone.
        if (began >= std::size(k_Clips))
            continue;
        // The state number is the index, so the rows must stay in the order of the states. State
        // 6, the retract, plays the shield clip from its end at speed -1, lowering what state 4
        // raised.
        const StateClip& row = k_Clips[began];
        CAnimationController& animation = *entry.Get<CAnimationController>();
        animation.Play(row.clip);
        // Comes after Play, so that the end position is asked for with the row's clip already
        // chosen.
        if (row.fromEnd)
            animation.SetCurrentPosition(animation.GetLoopEndPosition());
        if (!row.keepSpeed)
            animation.PlaybackSpeed = row.speed;
        animation.Loop = row.loop;
        // Written after Play, so the held shield stays frozen whatever Play did to this flag.
        animation.Playing = row.playing;
    }
}
}
