#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CCapsuleCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Game/C_Explosion.h"
#include "Game/C_Health.h"

namespace Vireo
{
// Turns every explosion entity into a growing sensor: its start sends an
// ExplosionEvent and throws four debris cubes; each frame the capsule widens
// toward Radius, every touched carrier of TargetTag or tag 24 is pushed away
// and carriers of TargetTag are damaged, both falling off with the squared
// distance but never below a quarter; the entity goes when Duration is over.
class SExplosion
    : public ISystem<10, EntityComponentTuple<CTransform, CExplosion, CCapsuleCollider, Optional<CPointLight>>,
                     EntityComponentTuple<CTransform, Optional<CHealth>, Optional<CRigidBody>>>
{
public:
    using Explosions = EntityComponentTuple<CTransform, CExplosion, CCapsuleCollider, Optional<CPointLight>>;
    using Targets = EntityComponentTuple<CTransform, Optional<CHealth>, Optional<CRigidBody>>;

    // The targets' hook stays the empty default.
    using Targets::TupleAdded;
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CTransform>& transform,
                    Handle<CExplosion>& explosion, Handle<CCapsuleCollider>& capsule,
                    Handle<CPointLight>& light) override;
    void UpdateSpace(Handle<Space> space, Explosions::Range explosions, Targets::Range targets) override;
    Handle<Class> GetType() const override { return GetStaticType<SExplosion>(); }

    // The push and, when damage is set, the damage for one target.
    static void i_ApplyToTarget(const CTransform& transform, const CExplosion& explosion,
                                const CTransform& targetTransform, const Handle<CRigidBody>& body,
                                const Handle<CHealth>& health, bool damage);

private:
    static void i_ThrowDebris(const Handle<Space>& space, const CTransform& transform);
};
}
