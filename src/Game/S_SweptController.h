#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Game/C_SweptController.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
using SweptBodyTuple = EntityComponentTuple<const CCollider, CSweptController, CRigidBody, CTransform>;
using SweptEnvironmentTuple = EntityComponentTuple<TupleTags<tag_Environment>, const CRigidBody, const CTransform>;

// Keeps swept bodies from tunnelling through or sinking into the level: in
// each fixed step, before the physics step moves them, each body's collider
// is swept along its velocity against the environment; at the earliest
// impact the body is placed a skin off the surface and loses the velocity
// along its normal, and the rest of the step is swept again. Six impacts in
// one step stop the body. The physics step then carries the body on along
// its corrected velocity for what is left of the step.
class SSweptController : public ISystem<100, SweptBodyTuple, SweptEnvironmentTuple>
{
public:
    // Only colliders with this ray-cast layer bit are swept against.
    static constexpr std::uint32_t k_EnvironmentLayers = 2;
    static constexpr float k_Skin = 0.025f;
    // No further pass once this much of the step is used.
    static constexpr float k_StopFraction = 0.95f;
    // More impacts than this in one step stop the body.
    static constexpr int k_ImpactLimit = 5;

    void FixedUpdateSpace(Handle<Space> space, SweptBodyTuple::Range bodies,
                          SweptEnvironmentTuple::Range environment) override;
    Handle<Class> GetType() const override;

private:
    // The passes of one body over one step; the fraction of the step swept up
    // to its last correction, 0 when nothing was corrected.
    float i_Sweep(const Handle<CTransform>& transform, const Handle<CRigidBody>& body, const CCollider& collider);

    // Scratch of the box query, kept so that steps allocate nothing.
    std::vector<UniqueId> i_HitIds;
    std::vector<const EntityTags*> i_HitTags;
};
}
