/*
 * Counts down lifetimes and reads contacts in the fixed steps, where a projectile is only handed
 * to the space for removal. The explosion is made in TupleRemoved, so timeouts, hits on the level
 * and removals from elsewhere share one path. That path fills the single template built by the
 * constructor with the leaving projectile's position and target tag, then spawns from it.
 */
#include "Game/S_Projectile.h"

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/PhysicsIntegration/Core_CCapsuleCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Game/C_Explosion.h"
#include "Util/Frametime.h"

using Vireo::SProjectile;

VIREO_REGISTER_TYPE(SProjectile, "SProjectile")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_Projectile", false);
}

namespace Vireo
{
SProjectile::SProjectile()
{
    ExplosionTemplate.AddComponent<CTransform>();
    ExplosionTemplate.AddComponent<CCapsuleCollider>()->SetSensor(true);
    ExplosionTemplate.AddComponent<CRigidBody>(rbt_Dynamic)->GravityScale = 0.0f;
    ExplosionTemplate.AddComponent<CExplosion>();
}

void SProjectile::FixedUpdateSpace(Handle<Space> space, Projectiles::Range projectiles)
{
    // The frame's time in every fixed step of the frame, not the fixed step's.
    const float deltaTime = Frametime::GetDeltaTimeF();
    for (const Projectiles::Entry entry : projectiles)
    {
        CProjectile& projectile = *entry.Get<CProjectile>();
        if (projectile.HasLifetime)
        {
            projectile.Lifetime -= deltaTime;
            // Reaching exactly zero counts as expired: a lifetime of 0.5 with steps of 0.25 goes
            // 0.25, 0 and ends on the second step.
            if (projectile.Lifetime <= 0.0f)
                space->RemoveEntity(entry.GetId());
        }
        for (const Collision& collision : entry.Get<CCollider>()->GetCollisions())
        {
            const Handle<Entity> other = space->GetEntity(collision.EntityId);
            // The null test has to come before HasTag below. Skipping the owner lets a projectile
            // start inside or against whoever fired it.
            if (!other.IsValid() || collision.EntityId == projectile.OwnerId || collision.Tags == nullptr)
                continue;
            if (collision.Tags->HasTag(tag_Environment))
                space->RemoveEntity(entry.GetId());
        }
    }
}

void SProjectile::TupleRemoved(Handle<Space> space, const UniqueId&, const EntityTags&, Handle<CTransform>& transform,
                               Handle<CProjectile>& projectile, Handle<CCollider>&)
{
    ExplosionTemplate.GetComponent<CTransform>()->SetPosition(transform->GetPosition());
    ExplosionTemplate.GetComponent<CExplosion>()->TargetTag = projectile->TargetTag;
    Space::CreateEntity(space, "Explosion", ExplosionTemplate);
}
}
