/*
 * Decides which state each sentry is in. For every sentry the step of the current state runs first
 * and may request another one; then the states that began or ended this frame trigger one-off work
 * such as movement configurations, the shield timer and the sound stop. Timers and hit counts live
 * in CSentry, so the system holds nothing of its own. The sound and proximity attack systems read
 * the same machine, and the latter requests the way out of its own state.
 */
#include "Game/S_SentryState.h"

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Util/Frametime.h"
#include "Util/Random.h"

VIREO_REGISTER_TYPE(Vireo::SSentryState, "SSentryState")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_SentryState", false);
}

namespace Vireo
{
namespace
{
// A drawn orb aimed within about 37 degrees of the sentry's front raises the shield.
constexpr float k_AimedAtDot = -0.8f;
// So does a target closer than 10 units (squared).
constexpr float k_ShieldDistanceSquared = 100.0f;
// Text of the sound trigger that turns a charging shield into a held one.
constexpr char k_ShieldHitMarker[] = "Shield_Hit";

// A launcher unit without its machine counts as not drawing.
bool IsDrawing(const SSentryState::Units::Entry& unit)
{
    const StateMachine* launcher = unit.Get<const CStateMachineManager>()->GetStateMachine(k_OrbLauncherMachine);
    return launcher != nullptr && launcher->GetState() == ols_Drawing;
}
}

void SSentryState::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CSentry>&,
                              Handle<CAnimationController>&, Handle<CSoundEmitter>&, Handle<CTransform>&,
                              Handle<CRigidBody>&, Handle<CStateMachineManager>& machines, Handle<CMidiController>&,
                              Handle<CAITargeting>&, Handle<CAIMovement>&)
{
    // Targeting is not configured here but when sns_Dormant begins, which also covers a sentry
    // that drops back after losing its target.
    machines->CreateStateMachine(k_SentryMachine, sns_Dormant);
}

void SSentryState::UpdateSpace(Handle<Space> space, Sentries::Range sentries, Units::Range units)
{
    for (const auto entry : sentries)
    {
        StateMachine* machine = entry.Get<CStateMachineManager>()->GetStateMachine(k_SentryMachine);
        if (machine == nullptr)
            continue;
        i_Step(space, entry, *machine, units);

        CSentry& sentry = *entry.Get<CSentry>();
        switch (machine->GetStateBegin())
        {
        case sns_Dormant: entry.Get<CAITargeting>()->SetConfig(sentry.TargetConfig); break;
        case sns_Engage: entry.Get<CAIMovement>()->SetConfig(sentry.AttackMovementConfig); break;
        // The hold time is filled one state before ShieldHold spends it. The step runs ahead of
        // this switch, so filling it when the hold begins would let the hold's first step see the
        // old value.
        case sns_ShieldCharge:
            entry.Get<CAIMovement>()->SetConfig(sentry.ShieldMovementConfig);
            sentry.ShieldHoldTimer = sentry.ShieldHoldTimeMax;
            break;
        default: break;
        }
        // Pushed before the next state's own sound is posted later in the frame.
        if (machine->GetStateEnd() == sns_Engage)
            entry.Get<CSoundEmitter>()->PushEvent(k_StopSentrySounds);
    }
}

void SSentryState::i_Step(const Handle<Space>& space, const Sentries::Entry& entry, StateMachine& machine,
                          Units::Range units)
{
    CSentry& sentry = *entry.Get<CSentry>();
    const CAITargeting& targeting = *entry.Get<CAITargeting>();
    CAIMovement& movement = *entry.Get<CAIMovement>();
    const CAnimationController& animation = *entry.Get<CAnimationController>();
    const AITargetRecord& target = targeting.Target;

    switch (machine.GetState())
    {
    case sns_Dormant:
        if (targeting.HasTarget())
            machine.SetState(sns_Awaken);
        movement.Stop(false);
        break;
    case sns_Awaken:
        if (animation.GetCurrentPosition() >= animation.GetLoopEndPosition())
            machine.SetState(sns_Engage);
        movement.Stop(false);
        break;
    case sns_Engage:
    {
        // Later requests replace earlier ones: losing the target beats the
        // proximity attack, which beats the shield.
        const Units::Entry unit = Units::Find(target.Id);
        // Both shield tests, the distance one included, need the target to be found among the
        // launcher units; otherwise the sentry just keeps chasing.
        if (unit.IsValid())
        {
            // The dot product is negative when the aim runs against the sentry's forward. For unit
            // vectors a head-on aim gives -1 and 30 degrees off gives -0.87, which both count; 45
            // degrees off gives -0.71 and does not.
            const bool aimedAt =
                IsDrawing(unit) &&
                unit.Get<COrbLauncher>()->AimDirection.Dot(entry.Get<CTransform>()->GetForward()) < k_AimedAtDot;
            if (aimedAt || target.DistanceSquared < k_ShieldDistanceSquared)
                machine.SetState(sns_ShieldCharge);
        }
        movement.FaceTarget(target);
        movement.SeekTarget(target);
        // Compares squares to avoid a root: a range of 8 against a target at 7 is 64 > 49. The
        // draw is repeated on each frame in range and has to exceed ProximityChance, so a higher
        // value makes the attack rarer; 0.99 passes about one frame in a hundred.
        if (sentry.ProximityRange * sentry.ProximityRange > target.DistanceSquared &&
            Random::Float(0.0f, 1.0f) > sentry.ProximityChance)
            machine.SetState(sns_ProximityAttack);
        if (!targeting.HasTarget())
            machine.SetState(sns_Dormant);
        break;
    }
    case sns_ProximityAttack:
        // The attack system hands the sentry back when its cooldown is over.
        movement.Stop(false);
        break;
    case sns_ShieldCharge:
        movement.SeekTarget(target);
        movement.FaceVelocity();
        // The sound's marker, not the clip or a timer, decides when the charge is over.
        for (const EmitterTrigger& trigger : entry.Get<CSoundEmitter>()->GetTriggers())
        {
            if (trigger.Text == k_ShieldHitMarker)
                machine.SetState(sns_ShieldHold);
        }
        break;
    case sns_ShieldHold:
        movement.Stop(false);
        if (!targeting.HasTarget())
            machine.SetState(sns_ShieldRetract);
        // Only the target's own entry matters in this loop. The time runs while the target is not
        // drawing and pauses, without refilling, while it is: with 0.5 s left, a draw of 3 s still
        // leaves 0.5 s afterwards.
        for (const auto unit : units)
        {
            if (unit.GetId() != target.Id || IsDrawing(unit))
                continue;
            sentry.ShieldHoldTimer -= Frametime::GetDeltaTimeF();
            if (sentry.ShieldHoldTimer <= 0.0f)
                machine.SetState(sns_ShieldRetract);
        }
        break;
    case sns_ShieldRetract:
        // The opposite of the test in sns_Awaken: this state ends when the position has come down
        // to the loop start.
        if (animation.GetLoopStartPosition() >= animation.GetCurrentPosition())
            machine.SetState(sns_Engage);
        break;
    case sns_TakeDamage:
        if (animation.GetCurrentPosition() >= animation.GetLoopEndPosition())
        {
            // Checked only once the clip has reached its loop end, so a sentry without hits left
            // stays in the space until then.
            if (sentry.HitsRemaining <= 0)
                space->RemoveEntity(entry.GetId());
            machine.SetState(sns_Engage);
        }
        break;
    default: break;
    }
}
}
