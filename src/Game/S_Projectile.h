#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CCollider.h"
#include "Core/Resources/Core_Archetype.h"
#include "Game/C_Projectile.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
// Ends projectiles (tag 4) in the fixed steps, before each physics step: when
// the lifetime runs out or on touching the level (tag 5) other than the
// owner. Every projectile that leaves, for whatever reason, leaves an
// "Explosion" at its last position that hurts carriers of its TargetTag.
class SProjectile
    : public ISystem<10, EntityComponentTuple<TupleTags<tag_Projectile>, CTransform, CProjectile, CCollider>>
{
public:
    using Projectiles = EntityComponentTuple<TupleTags<tag_Projectile>, CTransform, CProjectile, CCollider>;

    // Builds the explosion template: transform, sensor capsule, weightless dynamic body, CExplosion.
    SProjectile();

    void FixedUpdateSpace(Handle<Space> space, Projectiles::Range projectiles) override;
    void TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CTransform>& transform,
                      Handle<CProjectile>& projectile, Handle<CCollider>& collider) override;
    Handle<Class> GetType() const override { return GetStaticType<SProjectile>(); }

    // What every explosion is copied from; its position and tag are rewritten before each copy.
    Archetype ExplosionTemplate;
};
}
