/*
 * Places the audio listener at the player and turns state changes and animation marks into sound
 * events on the player's emitter. Each update sets the listener first, then reads the body and
 * launcher state machines. Sounds tied to a change use the state that begins or ends in this
 * frame, while footsteps and the draw's hold sound are looked for as long as their state lasts.
 * The system only reads the machines and never changes a state.
 */
#include "Game/S_PlayerSound.h"

#include "Audio/Audio.h"
#include "Core/Core_Registration.h"
#include "Game/C_OrbLauncher.h"
#include "Game/C_PlayerState.h"
#include "Game/S_PlayerAnimation.h"

VIREO_REGISTER_TYPE(Vireo::SPlayerSound, "SPlayerSound")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_PlayerSound", false);
}

namespace Vireo
{
namespace
{
constexpr const char* k_HoldMarker = "Hold";

// One footstep per reached mark of the two ids the current body state owns.
void Footsteps(CSoundEmitter& emitter, const CAnimationObserver& observer, int first, int second)
{
    // Two marks reached in one frame queue two footsteps.
    for (const AnimationEventInst& mark : observer.GetEventInstances())
    {
        if (mark.Id == first || mark.Id == second)
            emitter.PushEvent(pse_Footstep);
    }
}
}

void SPlayerSound::UpdateSpace(Handle<Space>, Tuple::Range tuples, CameraTuple::Range cameras)
{
    for (const auto entry : tuples)
    {
        CSoundEmitter& emitter = *entry.Get<CSoundEmitter>();
        const CStateMachineManager& machines = *entry.Get<const CStateMachineManager>();
        const StateMachine* body = machines.GetStateMachine(k_PlayerBodyMachine);
        const StateMachine* launcher = machines.GetStateMachine(k_OrbLauncherMachine);

        // With several players the last one holds the listener.
        const ZRV_Math::Vector3 ears = entry.Get<const CTransform>()->GetWorldPosition();
        Audio::SetListenerPosition(ears.x, ears.y, ears.z, 0);
        // As the movement basis: the camera later in the list decides; none keeps the last.
        const CTransform* view = nullptr;
        for (const auto camera : cameras)
        {
            if (camera.Get<1>().IsValid())
                view = camera.Get<1>().Get();
        }
        if (view != nullptr)
        {
            const ZRV_Math::Vector3 front = view->GetWorldForward();
            const ZRV_Math::Vector3 up = view->GetWorldUp();
            Audio::SetListenerOrientation(front.x, front.y, front.z, up.x, up.y, up.z, 0);
        }

        // Either machine may be absent; the sounds of the other one still play.
        if (body != nullptr)
        {
            // Tests the beginning state, so these sounds are queued once per entry and not on
            // every frame of the state.
            switch (body->GetStateBegin())
            {
            case pbs_Dive: emitter.PushEvent(pse_Dive); break;
            case pbs_Draw: emitter.PushEvent(pse_Draw); break;
            case pbs_Recall:
                emitter.PushEvent(pse_RecallStart);
                emitter.PushEvent(pse_RecallCatch);
                break;
            default: break;
            }
            const CAnimationObserver& observer = *entry.Get<const CAnimationObserver>();
            // Only the current state's own marks count: a run mark reported while the body walks
            // stays silent.
            switch (body->GetState())
            {
            case pbs_Walk: Footsteps(emitter, observer, pam_WalkStepA, pam_WalkStepB); break;
            case pbs_Run: Footsteps(emitter, observer, pam_RunStepA, pam_RunStepB); break;
            case pbs_Dive: Footsteps(emitter, observer, pam_DiveLandA, pam_DiveLandB); break;
            case pbs_Draw:
                for (const EmitterTrigger& trigger : emitter.GetTriggers())
                {
                    if (trigger.Text == k_HoldMarker)
                        emitter.PushEvent(pse_DrawHold);
                }
                break;
            default: break;
            }
        }
        // Keyed to the launcher because SPlayerState sends the body back to Idle in the same step
        // that requests the shot.
        if (launcher != nullptr && launcher->GetStateBegin() == ols_Fire)
            emitter.PushEvent(pse_Fire);
        // Needs both changes in one frame. Letting go of fire during a recall requests OrbOut for
        // the launcher, which does not match here.
        if (body != nullptr && launcher != nullptr && body->GetStateEnd() == pbs_Recall &&
            launcher->GetStateBegin() == ols_Ready)
            emitter.PushEvent(pse_RecallCatch);
    }
}

Handle<Class> SPlayerSound::GetType() const
{
    return GetStaticType<SPlayerSound>();
}
}
