#include "Game/S_SweptController.h"

#include <cfloat>

#include "Core/Core_Registration.h"
#include "Core/PhysicsIntegration/Core_Physics.h"

VIREO_REGISTER_TYPE(Vireo::SSweptController, "SSweptController")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_SweptController", false);
}

namespace Vireo
{
void SSweptController::FixedUpdateSpace(Handle<Space>, SweptBodyTuple::Range bodies, SweptEnvironmentTuple::Range)
{
    for (const auto entry : bodies)
        i_Sweep(entry);
}

void SSweptController::i_Sweep(const SweptBodyTuple::Entry& entry)
{
    const Handle<const CCollider>& collider = entry.Get<CCollider>();
    const Handle<CRigidBody>& body = entry.Get<CRigidBody>();
    const Handle<CTransform>& transform = entry.Get<CTransform>();
    if (!collider.IsValid() || !body.IsValid() || !transform.IsValid())
        return;

    const SpaceView view;
    TOIQuery impact;
    impact.TransformA = transform;
    impact.RigidBodyA = body;
    float elapsed = 0.0f;
    int impacts = 0;
    for (;;)
    {
        const ZRV_Math::Vector3 position = transform->GetWorldPosition();
        const ZRV_Math::AABB start =
            collider->GetAABB(position, transform->GetWorldRotation(), transform->GetWorldScale());
        const float remaining = 1.0f - elapsed;
        ZRV_Math::Vector3 end;
        ZRV_Math::Quaternion endRotation;
        // Unknown to the physics scene: nothing to sweep.
        if (!Physics::Advance(transform, body, remaining, end, endRotation))
            return;
        ZRV_Math::AABB swept = start;
        swept += ZRV_Math::AABB(end, start.HalfExtents);
        impact.Region = swept;

        AABBQuery nearby;
        nearby.Box = swept;
        nearby.Layers = k_EnvironmentLayers;
        nearby.HitIds.swap(i_HitIds);
        nearby.HitTags.swap(i_HitTags);
        nearby.HitIds.clear();
        nearby.HitTags.clear();
        const bool anyNearby = Physics::QueryAABB(view, nearby);
        nearby.HitIds.swap(i_HitIds);
        nearby.HitTags.swap(i_HitTags);
        if (!anyNearby || i_HitIds.empty())
            return;

        // Measured within this pass's sweep of the remaining fraction.
        float best = FLT_MAX;
        bool found = false;
        Handle<CTransform> bestTransform;
        Handle<CRigidBody> bestBody;
        for (const UniqueId& id : i_HitIds)
        {
            const SweptEnvironmentTuple::Entry candidate = SweptEnvironmentTuple::Find(id);
            if (!candidate.IsValid())
                continue;
            // The queries take writable handles; this system only reads the environment's.
            const Handle<Entity>& other = candidate.GetEntity();
            if (!other.IsValid())
                continue;
            impact.TransformB = other->GetComponent<CTransform>();
            impact.RigidBodyB = other->GetComponent<CRigidBody>();
            impact.Fraction = remaining;
            if (!Physics::QueryTOI(view, impact))
                continue;
            // Ties keep the earlier candidate; a touch at 0 is final.
            if (best > 0.0f && best > impact.Fraction)
            {
                found = true;
                best = impact.Fraction;
                bestTransform = impact.TransformB;
                bestBody = impact.RigidBodyB;
            }
        }
        if (!found)
            return;

        const float step = best * remaining;
        elapsed += step;

        DistanceQuery contact;
        contact.TransformA = transform;
        contact.RigidBodyA = body;
        contact.TransformB = bestTransform;
        contact.RigidBodyB = bestBody;
        contact.Region = swept;
        contact.Fraction = step;
        ZRV_Math::Vector3 at;
        ZRV_Math::Quaternion atRotation;
        if (!Physics::Advance(transform, body, step, at, atRotation))
            return;
        if (Physics::QueryDistance(view, contact))
        {
            // From the environment towards the body; very close points give a short one.
            const ZRV_Math::Vector3 normal = (contact.PointA - contact.PointB).Normalized();
            transform->SetWorldPosition(at + normal * k_Skin);
            const ZRV_Math::Vector3 velocity = body->GetLinearVelocity();
            body->SetLinearVelocity(velocity - normal * velocity.Dot(normal));
        }

        if (++impacts > k_ImpactLimit)
        {
            body->SetLinearVelocity(ZRV_Math::Vector3(0.0f, 0.0f, 0.0f));
            return;
        }
        if (elapsed >= k_StopFraction)
            return;
    }
}

Handle<Class> SSweptController::GetType() const
{
    return GetStaticType<SSweptController>();
}
}
