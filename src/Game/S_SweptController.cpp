/*
 * Each swept body is carried through the fixed step in passes, ahead of the physics step.
 * FixedUpdateSpace hands a body to i_Sweep, which moves the transform and trims the velocity at
 * each impact, then reports how much of the step that used up. FixedUpdateSpace backs the
 * transform off by that share, because the physics step will add the whole step again. Within a
 * pass, a box query gathers candidates, time-of-impact queries pick the earliest hit, and a
 * distance query supplies the surface normal there.
 */
#include "Game/S_SweptController.h"

#include <cfloat>

#include "Core/Core_Registration.h"
#include "Core/PhysicsIntegration/Core_Physics.h"
#include "Util/Frametime.h"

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
    {
        const Handle<const CCollider>& collider = entry.Get<CCollider>();
        const Handle<CRigidBody>& body = entry.Get<CRigidBody>();
        const Handle<CTransform>& transform = entry.Get<CTransform>();
        if (!collider.IsValid() || !body.IsValid() || !transform.IsValid())
            continue;
        // If 0.7 comes back with a step of 0.02 s and a corrected velocity of 10 along x, the body
        // is set back 0.14. The physics step then adds 0.2, so it ends 0.06 past the corrected
        // spot, which is the 0.3 of the step still left.
        const float swept = i_Sweep(transform, body, *collider);
        // The physics step that follows moves the body over the whole step from
        // where it stands: set it back along its new velocity by the part of the
        // step already swept, so that it ends the step where its slide would.
        if (swept > 0.0f)
            transform->SetWorldPosition(transform->GetWorldPosition() -
                                        body->GetLinearVelocity() * (swept * Frametime::GetFixedDeltaTimeF()));
    }
}

float SSweptController::i_Sweep(const Handle<CTransform>& transform, const Handle<CRigidBody>& body,
                                const CCollider& collider)
{
    // elapsed is the fraction of the step consumed by impacts; corrected is its value when the
    // body was last placed. Every exit returns corrected, so 0 tells the caller that the transform
    // was not touched.
    const SpaceView view;
    TOIQuery impact;
    impact.TransformA = transform;
    impact.RigidBodyA = body;
    float elapsed = 0.0f;
    float corrected = 0.0f;
    int impacts = 0;
    for (;;)
    {
        // Read again in each pass, since the previous correction has moved the body.
        const ZRV_Math::Vector3 position = transform->GetWorldPosition();
        const ZRV_Math::AABB start = collider.GetAABB(position, transform->GetWorldRotation(), transform->GetWorldScale());
        const float remaining = 1.0f - elapsed;
        ZRV_Math::Vector3 end;
        ZRV_Math::Quaternion endRotation;
        // Unknown to the physics scene: nothing to sweep.
        if (!Physics::Advance(transform, body, remaining, end, endRotation))
            return corrected;
        ZRV_Math::AABB swept = start;
        // Merging the boxes at both ends also covers the straight path between them, so a thin
        // wall in the middle is still gathered.
        swept += ZRV_Math::AABB(end, start.HalfExtents);
        impact.Region = swept;

        AABBQuery nearby;
        nearby.Box = swept;
        nearby.Layers = k_EnvironmentLayers;
        // The query borrows the member vectors for their capacity. They are swapped back before
        // the early return below, or that capacity would be lost with the query.
        nearby.HitIds.swap(i_HitIds);
        nearby.HitTags.swap(i_HitTags);
        nearby.HitIds.clear();
        nearby.HitTags.clear();
        const bool anyNearby = Physics::QueryAABB(view, nearby);
        nearby.HitIds.swap(i_HitIds);
        nearby.HitTags.swap(i_HitTags);
        if (!anyNearby || i_HitIds.empty())
            return corrected;

        // Measured within this pass's sweep of the remaining fraction.
        float best = FLT_MAX;
        bool found = false;
        Handle<CTransform> bestTransform;
        Handle<CRigidBody> bestBody;
        for (const UniqueId& id : i_HitIds)
        {
            // The box query filters by layer only; this lookup also demands the environment tag
            // and components, and other hits are skipped.
            const SweptEnvironmentTuple::Entry candidate = SweptEnvironmentTuple::Find(id);
            // The queries take writable handles; this system only reads the environment's.
            const Handle<Entity>& other = candidate.GetEntity();
            if (!candidate.IsValid() || !other.IsValid())
                continue;
            impact.TransformB = other->GetComponent<CTransform>();
            impact.RigidBodyB = other->GetComponent<CRigidBody>();
            // The query overwrites Fraction with its result, so it is reset for each candidate.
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
            return corrected;

        // best is relative to this pass, so it is scaled to the whole step: a hit at 0.5 of the
        // first pass leaves 0.5, and one at 0.4 of the second uses 0.2 more, making elapsed 0.7.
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
            return corrected;
        if (Physics::QueryDistance(view, contact))
        {
            // From the environment towards the body; very close points give a short one.
            const ZRV_Math::Vector3 normal = (contact.PointA - contact.PointB).Normalized();
            transform->SetWorldPosition(at + normal * k_Skin);
            const ZRV_Math::Vector3 velocity = body->GetLinearVelocity();
            // Only the part along the normal goes, so the body slides: (3, -4, 0) on a floor with
            // normal (0, 1, 0) becomes (3, 0, 0).
            body->SetLinearVelocity(velocity - normal * velocity.Dot(normal));
            corrected = elapsed;
        }

        if (++impacts > k_ImpactLimit)
        {
            // With no velocity the caller's set-back is zero too, so the body stays where the last
            // correction put it.
            body->SetLinearVelocity(ZRV_Math::Vector3(0.0f, 0.0f, 0.0f));
            return corrected;
        }
        // The 0.05 or less that remains is not swept; the physics step covers it with the current
        // velocity.
        if (elapsed >= k_StopFraction)
            return corrected;
    }
}

Handle<Class> SSweptController::GetType() const
{
    return GetStaticType<SSweptController>();
}
}
