/*
 * Runs a blast from the moment its components come together until its time is up. TupleAdded does
 * the one-time work: it starts the clock, makes the capsule a sensor, broadcasts the event and
 * throws debris. UpdateSpace then derives the capsule's radius from the time left, and passes what
 * the capsule touches to i_ApplyToTarget. Nothing records earlier hits, so a target listed in
 * several updates is pushed and damaged in each of them.
 */
#include "Game/S_Explosion.h"

#include <algorithm>
#include <cmath>

#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/PhysicsIntegration/Core_CBoxCollider.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Model.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Game/C_TimedDeath.h"
#include "Game/ExplosionEvent.h"
#include "Game/GameEntityTags.h"
#include "Util/Frametime.h"

using Vireo::SExplosion;

VIREO_REGISTER_TYPE(SExplosion, "SExplosion")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_Explosion", false);
}

namespace Vireo
{
namespace
{
constexpr unsigned k_DebrisCount = 4;
constexpr float k_DebrisLife = 30.0f;
constexpr float k_MinimumFalloff = 0.25f;
}

void SExplosion::TupleAdded(Handle<Space> space, const UniqueId&, const EntityTags&, Handle<CTransform>& transform,
                            Handle<CExplosion>& explosion, Handle<CCapsuleCollider>& capsule, Handle<CPointLight>&)
{
    // UpdateSpace measures growth against Duration, so starting at the full value makes the radius
    // begin at 0.
    explosion->TimeRemaining = explosion->Duration;
    // A sensor reports overlaps without blocking, so the growing capsule does not shove bodies by
    // contact; the push comes from i_ApplyToTarget alone.
    capsule->SetSensor(true);
    ExplosionEvent blast;
    blast.Position = transform->GetWorldPosition();
    blast.Magnitude = explosion->KnockbackForce;
    blast.Radius = explosion->Radius;
    EventDispatcher::Broadcast(blast);
    if (explosion->SpawnDebris)
        i_ThrowDebris(space, *transform);
}

// One archetype is filled once and reused for each cube; only the body's velocity changes between
// creations.
void SExplosion::i_ThrowDebris(const Handle<Space>& space, const CTransform& transform)
{
    Archetype debris;
    debris.AddComponent<CTransform>()->SetPosition(transform.GetPosition() + ZRV_Math::Vector3(0.0f, 1.0f, 0.0f));
    const Handle<CModel> model = debris.AddComponent<CModel>();
    model->SetModel(Resources::Get<Model>("default_cube"));
    model->GenerateDefaultMaterialKeys();
    debris.AddComponent<CBoxCollider>();
    const Handle<CRigidBody> body = debris.AddComponent<CRigidBody>();
    debris.AddComponent<CTimedDeath>()->LifeTime = k_DebrisLife;
    // Lets the cubes pass the tag test in UpdateSpace, so later blasts throw them about as well.
    debris.GetTags().AddTag(tag_Attractable);
    for (unsigned i = 1; i <= k_DebrisCount; ++i)
    {
        // The divisor is i itself: 360, 180, 120 and 90 degrees.
        const float theta = 2.0f * 3.14159265f / static_cast<float>(i);
        // Must be set before CreateEntity, which builds the cube from the archetype. The
        // velocities come to about (10, 10, 0), (-10, 10, 0), (-5, 10, 8.7) and (0, 10, 10).
        body->SetLinearVelocity(ZRV_Math::Vector3(std::cos(theta), 1.0f, std::sin(theta)) * 10.0f);
        Space::CreateEntity(space, "ExplosionDebris", debris);
    }
}

void SExplosion::UpdateSpace(Handle<Space> space, Explosions::Range explosions, Targets::Range)
{
    const float deltaTime = Frametime::GetDeltaTimeF();
    for (const Explosions::Entry entry : explosions)
    {
        const CTransform& transform = *entry.Get<CTransform>();
        CExplosion& explosion = *entry.Get<CExplosion>();
        CCapsuleCollider& capsule = *entry.Get<CCapsuleCollider>();
        // Without a duration to grow over, the blast is at full size in its only update.
        const float growth = explosion.Duration > 0.0f ? 1.0f - explosion.TimeRemaining / explosion.Duration : 1.0f;
        // With a Duration of 2 and 0.5 left, growth is 0.75, so a Radius of 8 gives 6.
        capsule.SetRadius(growth * explosion.Radius);
        for (const Collision& collision : capsule.GetCollisions())
        {
            const Handle<Entity> other = space->GetEntity(collision.EntityId);
            if (!other.IsValid() || other->IsRemoved() || collision.Tags == nullptr)
                continue;
            // TargetTag alone decides about damage; a carrier of only tag_Attractable is pushed
            // but not hurt.
            const bool damage = collision.Tags->HasTag(explosion.TargetTag);
            if (!damage && !collision.Tags->HasTag(tag_Attractable))
                continue;
            const Targets::Entry target = Targets::Find(collision.EntityId);
            if (!target.IsValid())
                continue;
            i_ApplyToTarget(transform, explosion, *target.Get<CTransform>(), target.Get<CRigidBody>(),
                            target.Get<CHealth>(), damage);
        }
        // Counted down after the hits, so even a blast with no duration gets one pass over its
        // collisions.
        explosion.TimeRemaining -= deltaTime;
        if (explosion.TimeRemaining <= 0.0f || explosion.Duration <= 0.0f)
            space->RemoveEntity(entry.GetId());
    }
}

void SExplosion::i_ApplyToTarget(const CTransform& transform, const CExplosion& explosion,
                                 const CTransform& targetTransform, const Handle<CRigidBody>& body,
                                 const Handle<CHealth>& health, bool damage)
{
    const ZRV_Math::Vector3 offset = targetTransform.GetWorldPosition() - transform.GetWorldPosition();
    const float distanceSq = offset.LengthSq();
    const float radiusSq = explosion.Radius * explosion.Radius;
    // A blast of radius 0 reaches everything it touches with the least force.
    float falloff = radiusSq > 0.0f ? 1.0f - std::min(distanceSq, radiusSq) / radiusSq : 0.0f;
    // With radius 10, a target at distance 5 gets 1 - 25/100 = 0.75; at distance 9 the result is
    // 0.19 and is raised to 0.25.
    if (falloff <= k_MinimumFalloff)
        falloff = k_MinimumFalloff;
    if (body.IsValid())
    {
        // The factor of mass makes a dynamic body's acceleration independent of how heavy it is.
        const ZRV_Math::Vector3 push = offset.Normalized() * explosion.KnockbackForce * falloff * body->GetMass();
        switch (body->GetRigidBodyType())
        {
        case rbt_Dynamic:
            body->ApplyForce(push, ZRV_Math::Vector3::zero);
            break;
        // Forces do not move a kinematic body, so the push becomes its velocity.
        case rbt_Kinematic:
            body->SetLinearVelocity(push);
            break;
        default:
            break;
        }
    }
    if (damage && health.IsValid())
        health->ApplyDamage(explosion.Damage * falloff);
}
}
