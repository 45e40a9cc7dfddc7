/*
 * Runs a target from its growth to its break-up. TupleAdded prepares the model, then UpdateSpace
 * turns the target, looks through its collisions for a first hit, and either counts hitTimer down
 * or lets the target grow. When the timer runs out, the target is taken off its spawner's list and
 * count before its entity is removed. STargetSpawner reads that same list and count to decide
 * whether to make another.
 */
#include "Game/S_Target.h"

#include <algorithm>
#include <cmath>

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Game/FaceSeparation.h"
#include "Util/Frametime.h"

VIREO_REGISTER_TYPE(Vireo::STarget, "STarget")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_Target", false);
}

namespace Vireo
{
namespace
{
// Face displacement at the end of the break-up.
constexpr float k_FullDisplacement = 200.0f;
// Growth per frame, not per second, up to scale x 1.
constexpr float k_Growth = 1.2f;

bool IsPlayer(const TargetPlayerTuple::Range& players, const UniqueId& id)
{
    for (const auto player : players)
        if (player.GetId() == id)
            return true;
    return false;
}

// Each spawner that lists the target forgets it and wants one target fewer.
void Unlist(const TargetSpawnerListTuple::Range& spawners, const UniqueId& id)
{
    for (const auto entry : spawners)
    {
        CTargetSpawner& spawner = *entry.Get<CTargetSpawner>();
        const auto found = std::find(spawner.spawnedTargets.begin(), spawner.spawnedTargets.end(), id);
        if (found == spawner.spawnedTargets.end())
            continue;
        // List and count drop together so that a destroyed target is not replaced: 3 listed of 3
        // wanted becomes 2 of 2, which still leaves no room for a new one.
        spawner.spawnedTargets.erase(found);
        --spawner.numberOfTargets;
    }
}
}

void STarget::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CTarget>&, Handle<CModel>& model,
                         Handle<CTransform>&, Handle<CBoxCollider>&, Handle<CRigidBody>&)
{
    // Done once on joining, ahead of the SetFaceSeparation calls made during the break-up.
    AddFaceSeparation(*model);
}

ZRV_Math::Quaternion STarget::FacingRotation(const ZRV_Math::Vector3& from, const ZRV_Math::Vector3& to)
{
    ZRV_Math::Vector3 d = to - from;
    d.Normalize();
    // A normalised vector can land a rounding step outside [-1, 1].
    float angle = std::acos(std::clamp(d.Dot(ZRV_Math::Vector3::unit_z), -1.0f, 1.0f));
    // acos yields only 0 to pi, so the sign of x picks the side: a direction of (-1, 0, 1)
    // measures 45 degrees from +z and becomes -45.
    if (d.Dot(ZRV_Math::Vector3::unit_x) < 0.0f)
        angle = -angle;
    return ZRV_Math::Quaternion(angle, ZRV_Math::Vector3::unit_y);
}

void STarget::UpdateSpace(Handle<Space> space, TargetTuple::Range targets, TargetPlayerTuple::Range players,
                          TargetSpawnerListTuple::Range spawners)
{
    for (const auto entry : targets)
    {
        CTarget& target = *entry.Get<CTarget>();
        CTransform& transform = *entry.Get<CTransform>();
        for (const auto player : players)
        {
            transform.SetRotation(FacingRotation(transform.GetPosition(), player.Get<CTransform>()->GetPosition()));

            for (const Collision& collision : entry.Get<CBoxCollider>()->GetCollisions())
            {
                // Once hit is set, later contacts cannot restart the timer.
                if (target.hit)
                    break;
                if (collision.State == cs_TriggerEnter && !IsPlayer(players, collision.EntityId))
                {
                    target.hit = true;
                    target.hitTimer = target.lengthOfHitTimer;
                }
            }

            // This follows the collision scan, so a fresh hit starts counting down in the same
            // pass. Growth happens only while unhit: from a scale of 0.05 it takes 17 steps to
            // pass 1 and ends near 1.11, as the last step is not capped.
            if (target.hit)
            {
                target.hitTimer -= Frametime::GetDeltaTimeF();
                // With a length of 0.5 s and 0.2 s left, the faces stand at (1 - 0.4) * 200 = 120.
                // A length of 0 goes straight to removal, so the division never sees it.
                if (target.hitTimer > 0.0f)
                    SetFaceSeparation(*entry.Get<CModel>(),
                                      (1.0f - target.hitTimer / target.lengthOfHitTimer) * k_FullDisplacement);
                else
                {
                    Unlist(spawners, entry.GetId());
                    space->RemoveEntity(entry.GetId());
                }
            }
            else if (transform.GetScale().x < 1.0f)
                transform.SetScale(transform.GetScale() * k_Growth);
        }
    }
}

Handle<Class> STarget::GetType() const
{
    return GetStaticType<STarget>();
}
}
