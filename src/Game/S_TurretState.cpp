/*
 * Moves each turret between idle, tracking and firing and keeps it hovering. An entering turret
 * gets its machine and its configurations; each update finds the player's height once, shifts the
 * turrets toward it, then asks for the next state by target, timer or sound. FireTimer is kept on
 * the turret and runs only while tracking. STurretFire reads the same machine to make the shot
 * itself.
 */
#include "Game/S_TurretState.h"

#include <algorithm>

#include "Audio/AudioCallbackInfo.h"
#include "Core/Core_Registration.h"
#include "Util/Frametime.h"

VIREO_REGISTER_TYPE(Vireo::STurretState, "STurretState")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_TurretState", false);
}

namespace Vireo
{
Handle<Class> STurretState::GetType() const
{
    return GetStaticType<STurretState>();
}

void STurretState::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CTransform>&,
                              Handle<CStateMachineManager>& machines, Handle<CSoundEmitter>&, Handle<CTurret>& turret,
                              Handle<CAITargeting>& targeting, Handle<CAIMovement>& movement)
{
    // Without this machine a turret would still hover, but both its states here and its shots in
    // STurretFire would be skipped.
    machines->CreateStateMachine(k_TurretMachine, ts_Idle);
    targeting->SetConfig(turret->TargetConfig);
    targeting->SetTargetAllegiance(aia_Friendly);
    movement->SetConfig(turret->MovementConfig);
}

void STurretState::UpdateSpace(Handle<Space>, TurretTuple::Range turrets, TurretPlayerTuple::Range players)
{
    const float deltaTime = Frametime::GetDeltaTimeF();
    // A stalled frame closes the whole gap and no more: past 1 the hover would overshoot.
    const float closing = std::clamp(deltaTime, 0.0f, 1.0f);
    bool hasPlayer = false;
    float playerHeight = 0.0f;
    for (const auto player : players)
    {
        hasPlayer = true;
        // With several players, the last one in the range sets the height.
        playerHeight = player.Get<CTransform>()->GetWorldPosition().y;
    }

    for (const auto entry : turrets)
    {
        CTransform& transform = *entry.Get<CTransform>();
        ZRV_Math::Vector3 position = transform.GetWorldPosition();
        // With no player the goal is the turret's own height, so it stays put. With a player at y
        // 2 the goal is 12: a turret at y 7 rises by 0.5 in a 0.1 s frame.
        const float hover = hasPlayer ? playerHeight + k_HoverHeight : position.y;
        position.y += (hover - position.y) * closing;
        transform.SetWorldPosition(position);

        StateMachine* machine = entry.Get<CStateMachineManager>()->GetStateMachine(k_TurretMachine);
        if (machine == nullptr)
            continue;
        CTurret& turret = *entry.Get<CTurret>();
        CAITargeting& targeting = *entry.Get<CAITargeting>();
        switch (machine->GetState())
        {
        case ts_Idle:
            if (targeting.HasTarget())
                machine->SetState(ts_Track);
            break;
        case ts_Track:
            if (!targeting.HasTarget())
                machine->SetState(ts_Idle);
            // Asked after the idle request: a shot due in the frame the target is lost still fires.
            turret.FireTimer -= deltaTime;
            if (turret.FireTimer <= 0.0f)
            {
                machine->SetState(ts_Fire);
                // The refilled timer stands still during Fire, so the shot's length adds to the
                // wait between shots.
                turret.FireTimer = turret.FireTimerMax;
            }
            entry.Get<CAIMovement>()->FaceTarget(targeting.GetTarget());
            break;
        case ts_Fire:
            for (const EmitterTrigger& trigger : entry.Get<CSoundEmitter>()->GetTriggers())
            {
                // The event's id is not compared, so the end of another event on this emitter also
                // ends the shot.
                if (trigger.CallbackType == act_EndOfEvent)
                    machine->SetState(ts_Track);
            }
            break;
        default:
            break;
        }
        // Gives a new target the full wait; otherwise a turret that lost its target with 0.2 s
        // left would fire 0.2 s after finding the next.
        if (machine->GetStateBegin() == ts_Idle)
            turret.FireTimer = turret.FireTimerMax;
    }
}
}
