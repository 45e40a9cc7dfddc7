/*
 * Keeps everything an attack needs between frames in CSentry: the fired flag and the cooldown
 * timer. The frame the state begins rearms both and starts the sound, a marker in that sound sets
 * the flag and creates the blast entity, and the set flag lets the cooldown run. The state system
 * only holds the sentry still meanwhile, so the request for sns_Engage made here is what returns
 * it to engaging.
 */
#include "Game/S_SentryProximityAttack.h"

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/PhysicsIntegration/Core_CCapsuleCollider.h"
#include "Core/Resources/Core_Archetype.h"
#include "Game/C_Explosion.h"
#include "Util/Frametime.h"

VIREO_REGISTER_TYPE(Vireo::SSentryProximityAttack, "SSentryProximityAttack")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_SentryProximityAttack", false);
}

namespace Vireo
{
namespace
{
constexpr char k_BlastMarker[] = "Proximity_Attack";

// Fills a temporary archetype and creates one entity from it. The numbers are read from the sentry
// at this moment, so later edits to CSentry do not reach a blast that exists.
void SpawnBlast(const Handle<Space>& space, const CTransform& transform, const CSentry& sentry)
{
    Archetype blast;
    blast.AddComponent<CTransform>()->SetPosition(transform.GetPosition());
    blast.AddComponent<CRigidBody>(rbt_Dynamic)->GravityScale = 0.0f;
    blast.AddComponent<CCapsuleCollider>()->SetSensor(true);
    const Handle<CExplosion> explosion = blast.AddComponent<CExplosion>();
    explosion->Radius = sentry.ProximityAttackRadius;
    explosion->Duration = sentry.ProximityExplosionDuration;
    explosion->KnockbackForce = sentry.ProximityKnockbackForce;
    explosion->Damage = sentry.ProximityDamage;
    explosion->TargetTag = tag_Player;
    Space::CreateEntity(space, "SentryAreaOfEFfect", blast);
}
}

void SSentryProximityAttack::UpdateSpace(Handle<Space> space, Sentries::Range sentries, Bodies::Range)
{
    for (const auto entry : sentries)
    {
        StateMachine* machine = entry.Get<CStateMachineManager>()->GetStateMachine(k_SentryMachine);
        if (machine == nullptr)
            continue;
        CSentry& sentry = *entry.Get<CSentry>();
        CVortex& vortex = *entry.Get<CVortex>();
        CSoundEmitter& emitter = *entry.Get<CSoundEmitter>();
        // Must come before the flag is read below: a flag left true by the last attack would keep
        // the pull off and block the new blast.
        if (machine->GetStateBegin() == sns_ProximityAttack)
        {
            emitter.PushEvent(k_AttackSound);
            sentry.ProximityAttackFired = false;
            sentry.ProximityCooldownTimer = sentry.ProximityCooldownTimerMax;
            vortex.Radius = sentry.ProximityAttackRadius;
        }
        if (machine->GetState() != sns_ProximityAttack)
            continue;
        // Written before the markers are read: the pull lasts through the blast's frame.
        vortex.Strength = sentry.ProximityAttackFired ? 0.0f : 1.0f;
        for (const EmitterTrigger& trigger : emitter.GetTriggers())
        {
            // The flag lets one blast through per visit to the state, even if the marker turns up
            // twice.
            if (trigger.Text == k_BlastMarker && !sentry.ProximityAttackFired)
            {
                sentry.ProximityAttackFired = true;
                SpawnBlast(space, *entry.Get<CTransform>(), sentry);
            }
        }
        // The timer stands still until the marker arrives and loses its first step on that same
        // frame. A maximum of 2 s with 0.5 s frames runs 1.5, 1.0, 0.5, 0.0 and ends on the
        // fourth.
        if (sentry.ProximityAttackFired)
        {
            sentry.ProximityCooldownTimer -= Frametime::GetDeltaTimeF();
            if (sentry.ProximityCooldownTimer <= 0.0f)
                machine->SetState(sns_Engage);
        }
    }
}
}
