/*
 * Drives the player's body state machine from input and passes the start and end of draws and
 * recalls on to the launcher machine. For each player, UpdateSpace first requests the ascend if
 * its event arrived, then runs the entry actions of a state that has just begun, then the rules of
 * the current state. Idle, Walk and Run share i_CheckActionInput, which puts fire and dive before
 * movement. CPlayerState::FireReleased carries over between frames, so that one long press does
 * not start a second action.
 */
#include "Game/S_PlayerState.h"

#include <cmath>

#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Registration.h"
#include "Game/C_Orb.h"
#include "Game/EventAs.h"
#include "Util/Frametime.h"
#include "Util/Input.h"

VIREO_REGISTER_TYPE(Vireo::SPlayerState, "SPlayerState")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_PlayerState", false);
}

namespace Vireo
{
namespace
{
// Per-axis thresholds of the move axes: a stick at (0.6, 0.6) still walks.
constexpr float k_WalkThreshold = 0.25f;
constexpr float k_RunThreshold = 0.72f;
constexpr float k_FireTriggerThreshold = 0.1f;
constexpr unsigned k_AscendEvent = 22;
constexpr unsigned k_AscendChannels = 1;

// Only x and z count, and fabs makes a push in either direction equal: (-0.3, 0) reaches the walk
// threshold of 0.25.
bool i_AnyAxisAtLeast(const ZRV_Math::Vector3& axes, float threshold)
{
    return std::fabs(axes.x) >= threshold || std::fabs(axes.z) >= threshold;
}

// A plain cast would turn -1 into a huge index; k_MaxGamepads stands for no gamepad instead.
unsigned i_Pad(std::int32_t index)
{
    return index < 0 ? Input::k_MaxGamepads : static_cast<unsigned>(index);
}
}

void SPlayerState::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<const CTransform>&,
                              Handle<CPlayerState>&, Handle<CStateMachineManager>& machines,
                              Handle<const COrbLauncher>&, Handle<const CInputHandler>&, Handle<CPlayerMovement>&)
{
    // Only the body machine is made here. UpdateSpace skips the player for as long as the launcher
    // machine cannot be found.
    if (machines.IsValid())
        machines->CreateStateMachine(k_PlayerBodyMachine, pbs_Idle);
}

bool SPlayerState::IsFireHeld(const CInputHandler& input)
{
    if (input.GamepadConnected)
        return Input::GamepadRightTrigger(i_Pad(input.ControlIndex)) > k_FireTriggerThreshold;
    return Input::MouseLeftClickDown();
}

bool SPlayerState::IsDiveTriggered(const CInputHandler& input)
{
    if (input.GamepadConnected)
        return Input::GamepadButtonTriggered(btn_A, i_Pad(input.ControlIndex));
    return Input::MouseRightClickTriggered();
}

// Returns true whenever a fresh fire press is held, even if the orb is already recalling and no
// state is requested; the caller then leaves movement alone for that frame. Fire is tested before
// dive, so pressing both draws or recalls.
bool SPlayerState::i_CheckActionInput(const CInputHandler& input, CPlayerState& player, const StateMachine& launcher,
                                      StateMachine& body, const StateMachine* orb)
{
    if (player.FireReleased && IsFireHeld(input))
    {
        if (launcher.IsCurrentState(ols_Ready))
            body.SetState(pbs_Draw);
        // Without an orb the recall still runs: the launcher finds nothing to
        // call back and returns to ready, instead of staying out for ever.
        else if (orb == nullptr || !orb->IsCurrentState(os_Recalling))
            body.SetState(pbs_Recall);
        return true;
    }
    // Re-arms fire on the first frame the button is seen up. As this follows the fire test, a new
    // press can act in a later call at the earliest.
    if (!player.FireReleased)
        player.FireReleased = !IsFireHeld(input);
    if (IsDiveTriggered(input))
    {
        body.SetState(pbs_Dive);
        return true;
    }
    return false;
}

void SPlayerState::UpdateSpace(Handle<Space> space, PlayerStateTuple::Range players, PlayerStateOrbTuple::Range)
{
    // One flag for the whole space: the event lifts every player that passes the checks below.
    bool ascend = false;
    for (Event* event : EventDispatcher::GetEvents(space->GetName(), k_AscendChannels))
    {
        // A MIDI note or controller 22 of the arena's music is not the ascend.
        if (IsPlainEvent(event) && event->Id == k_AscendEvent)
            ascend = true;
    }
    const float deltaTime = Frametime::GetDeltaTimeF();

    for (const auto entry : players)
    {
        const Handle<CPlayerState>& player = entry.Get<CPlayerState>();
        const Handle<CStateMachineManager>& machines = entry.Get<CStateMachineManager>();
        const Handle<const COrbLauncher>& launcherData = entry.Get<COrbLauncher>();
        const Handle<const CInputHandler>& input = entry.Get<CInputHandler>();
        const Handle<CPlayerMovement>& movement = entry.Get<CPlayerMovement>();
        if (!player.IsValid() || !machines.IsValid() || !launcherData.IsValid() || !input.IsValid() ||
            !movement.IsValid())
            continue;
        StateMachine* body = machines->GetStateMachine(k_PlayerBodyMachine);
        StateMachine* launcher = machines->GetStateMachine(k_OrbLauncherMachine);
        if (body == nullptr || launcher == nullptr)
            continue;

        // Stays null when the launcher's orb id finds no entity, which i_CheckActionInput accepts.
        const StateMachine* orb = nullptr;
        const auto orbEntry = PlayerStateOrbTuple::Find(launcherData->OrbId);
        if (orbEntry.IsValid() && orbEntry.Get<0>().IsValid())
            orb = orbEntry.Get<0>()->GetStateMachine(k_OrbMachine);

        if (ascend)
            body->SetState(pbs_Ascend);

        // Entry actions must come before the second switch: the dive timer, for one, has to be
        // loaded before it is first reduced.
        switch (body->GetStateBegin())
        {
        case pbs_Idle:
            // Fire still held on entering Idle, for example through a dive, must be let go before
            // it can start a draw or recall.
            player->FireReleased = !IsFireHeld(*input);
            break;
        case pbs_Dive:
            movement->DiveTimer = movement->DiveTime;
            break;
        case pbs_Draw:
            launcher->SetState(ols_Drawing);
            break;
        case pbs_Recall:
            // At once, so the launcher system later this frame sees the recall begin.
            launcher->SetStateImmediate(ols_RecallRequested);
            break;
        default:
            break;
        }

        switch (body->GetState())
        {
        case pbs_Idle:
            // The short-circuit keeps a walk request from following a draw, recall or dive request
            // in the same frame.
            if (!i_CheckActionInput(*input, *player, *launcher, *body, orb) &&
                i_AnyAxisAtLeast(input->GetMovement(), k_WalkThreshold))
                body->SetState(pbs_Walk);
            break;
        case pbs_Walk:
            if (!i_CheckActionInput(*input, *player, *launcher, *body, orb))
            {
                // While walking, a largest axis of 0.8 starts a run, 0.5 keeps walking and 0.1
                // returns to Idle.
                const ZRV_Math::Vector3 axes = input->GetMovement();
                if (i_AnyAxisAtLeast(axes, k_RunThreshold))
                    body->SetState(pbs_Run);
                else if (!i_AnyAxisAtLeast(axes, k_WalkThreshold))
                    body->SetState(pbs_Idle);
            }
            break;
        case pbs_Run:
            // Run falls back to Walk even with the stick at rest; Walk then makes the step to
            // Idle.
            if (!i_CheckActionInput(*input, *player, *launcher, *body, orb) &&
                !i_AnyAxisAtLeast(input->GetMovement(), k_RunThreshold))
                body->SetState(pbs_Walk);
            break;
        case pbs_Dive:
            // With a DiveTime of 0.5 and frames of 0.2 the timer reads 0.3, 0.1 and -0.1, so the
            // third frame ends the dive.
            movement->DiveTimer -= deltaTime;
            if (movement->DiveTimer < 0.0f)
                body->SetState(pbs_Idle);
            break;
        case pbs_Draw:
            if (!IsFireHeld(*input))
            {
                // With a DrawTimeMin of 0.5, release at 0.5 fires and release at 0.4 puts the
                // launcher back to Ready without a shot.
                launcher->SetState(launcherData->DrawTimer >= launcherData->DrawTimeMin ? ols_Fire : ols_Ready);
                body->SetState(pbs_Idle);
            }
            break;
        case pbs_Recall:
            // The recall lasts only while fire is held; letting go asks the launcher to treat the
            // orb as out again.
            if (!IsFireHeld(*input))
            {
                launcher->SetState(ols_OrbOut);
                body->SetState(pbs_Idle);
            }
            break;
        // A state without a case, such as Ascend, ignores input here and is not ended by this
        // system.
        default:
            break;
        }
    }
}

Handle<Class> SPlayerState::GetType() const
{
    return GetStaticType<SPlayerState>();
}
}
