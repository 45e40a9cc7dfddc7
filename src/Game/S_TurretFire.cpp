/*
 * Turns a turret's Fire state into a sound, an aim point and projectiles. When the state begins,
 * the sound is pushed and the aim point stored on the turret; while it lasts, the sound's markers
 * decide the moment of launch. One archetype serves all turrets, so the values of a shot are
 * written into it right before the entity is created. The states are only read here; STurretState
 * changes them.
 */
#include "Game/S_TurretFire.h"

#include "Audio/AudioCallbackInfo.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/PhysicsIntegration/Core_CCapsuleCollider.h"
#include "Core/PhysicsIntegration/Core_Physics.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Game/C_Projectile.h"
#include "Game/GameEntityTags.h"

VIREO_REGISTER_TYPE(Vireo::STurretFire, "STurretFire")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_TurretFire", false);
}

namespace Vireo
{
namespace
{
constexpr const char* k_FireMarker = "Fire";
}

STurretFire::STurretFire()
{
    ProjectileArchetype.AddComponent<CTransform>()->SetScale(0.2f, 0.2f, 0.2f);
    const Handle<CCapsuleCollider> capsule = ProjectileArchetype.AddComponent<CCapsuleCollider>();
    capsule->SetRadius(2.0f);
    capsule->SetSensor(false);
    // Without gravity the shot keeps a straight line instead of dropping on its way.
    ProjectileArchetype.AddComponent<CRigidBody>(rbt_Dynamic)->GravityScale = 0.0f;
    const Handle<CModel> model = ProjectileArchetype.AddComponent<CModel>();
    model->SetModel(Resources::Get<Model>("default_sphere"));
    model->GenerateDefaultMaterialKeys();
    ProjectileArchetype.AddComponent<CProjectile>()->Lifetime = 3.0f;
    ProjectileArchetype.GetTags().AddTag(tag_Projectile);
}

Handle<Class> STurretFire::GetType() const
{
    return GetStaticType<STurretFire>();
}

void STurretFire::UpdateSpace(Handle<Space> space, TurretFireTuple::Range turrets)
{
    for (const auto entry : turrets)
    {
        const StateMachine* machine = entry.Get<CStateMachineManager>()->GetStateMachine(k_TurretMachine);
        // A turret that its state system does not run has no machine 0.
        if (machine == nullptr)
            continue;
        CTurret& turret = *entry.Get<CTurret>();
        CSoundEmitter& emitter = *entry.Get<CSoundEmitter>();
        if (machine->GetStateBegin() == ts_Fire)
        {
            emitter.PushEvent(k_FireSound);
            // A target lost in the frame the shot was asked for leaves its last position here.
            const ZRV_Math::Vector3 below = entry.Get<CAITargeting>()->GetTarget().Position;
            RayCastQuery ray;
            ray.Origin = below;
            ray.Direction = ZRV_Math::Vector3(0.0f, -1.0f, 0.0f);
            ray.MaxFraction = k_AimReach;
            ray.Layers = k_AimLayers;
            // The ray's direction has length 1, so the fraction serves as a distance: from a
            // target at y 6, a hit at 5.5 puts the aim point at y 0.5. With no hit within
            // k_AimReach, the target's own position is used. The result is kept on the turret
            // because the marker may come frames later.
            turret.AimPoint = Physics::RayCast(SpaceView(), ray) ? ray.Origin + ray.Direction * ray.HitFraction : below;
        }
        if (machine->GetState() != ts_Fire)
            continue;
        CTransform& transform = *entry.Get<CTransform>();
        for (const EmitterTrigger& trigger : emitter.GetTriggers())
        {
            if (trigger.CallbackType != act_Marker || trigger.Text != k_FireMarker)
                continue;
            // Read again for each marker, because the recoil below moves the turret: a second
            // marker in the same frame launches from the new place.
            const ZRV_Math::Vector3 muzzle = transform.GetPosition();
            const ZRV_Math::Vector3 forward = transform.GetForward();
            // Normalizing makes ProjectileSpeed the launch speed whatever the distance to the aim
            // point.
            ProjectileArchetype.GetComponent<CRigidBody>()->SetLinearVelocity(
                (turret.AimPoint - muzzle).Normalized() * turret.ProjectileSpeed);
            ProjectileArchetype.GetComponent<CTransform>()->SetPosition(muzzle + forward * k_MuzzleOffset);
            const Handle<CProjectile> projectile = ProjectileArchetype.GetComponent<CProjectile>();
            // The template keeps what the last shot wrote, so a value that differs between turrets
            // must be set here before CreateEntity, or the next turret inherits it.
            projectile->OwnerId = entry.GetId();
            projectile->TargetTag = tag_Player;
            Space::CreateEntity(space, "Projectile", ProjectileArchetype);
            // A turret at z 10 facing +z starts its projectile at z 12 and is itself set back to z
            // 7.
            transform.SetPosition(muzzle - forward * k_Recoil);
        }
    }
}
}
