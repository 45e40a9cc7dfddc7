/*
 * Hands each rigid body its current world position and rotation as the previous transform, once
 * when its tuple is added and again on every UpdateSpace.
 */
#include "Core/PhysicsIntegration/Core_SPrePhysics.h"

#include "Core/Core_Registration.h"
#include "Core/PhysicsIntegration/Core_PhysicsMath.h"

using Vireo::SPrePhysics;

VIREO_REGISTER_TYPE(SPrePhysics, "SPrePhysics")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_SPrePhysics", true);
}

namespace Vireo
{
void SPrePhysics::TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                             Handle<const CTransform>& transform, Handle<CRigidBody>& body)
{
    (void)space, (void)id, (void)tags;
    // Seeds the pose at once, so the body has a previous transform of its own before the first
    // UpdateSpace reaches it.
    body->UpdatePreviousTransform(PhysicsMath::WorldPosition(*transform), transform->GetWorldRotation());
}

void SPrePhysics::UpdateSpace(Handle<Space> space, Tuple::Range tuples)
{
    (void)space;
    for (const Tuple::Entry entry : tuples)
    {
        const CTransform& transform = *entry.Get<0>();
        const Handle<CTransform>& parent = transform.GetParent();
        // World rotation is composed as parent world times local; without a valid parent the local
        // rotation already is the world one.
        const ZRV_Math::Quaternion rotation =
            parent.IsValid() ? parent->GetWorldRotation() * transform.GetRotation() : transform.GetRotation();
        entry.Get<1>()->UpdatePreviousTransform(PhysicsMath::WorldPosition(transform), rotation);
    }
}

Handle<Class> SPrePhysics::GetType() const
{
    return GetStaticType<SPrePhysics>();
}
}
