/*
 * Declares a system over entities that have both a transform and a rigid body; the transform is
 * taken as const, so poses are read from it and stored in the body alone.
 */
#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"

namespace Vireo
{
// Keeps every rigid body's frame-start world pose, for blended drawing.
class SPrePhysics : public ISystem<0, EntityComponentTuple<const CTransform, CRigidBody>>
{
public:
    using Tuple = EntityComponentTuple<const CTransform, CRigidBody>;

    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                    Handle<const CTransform>& transform, Handle<CRigidBody>& body) override;
    void UpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    Handle<Class> GetType() const override;
};
}
