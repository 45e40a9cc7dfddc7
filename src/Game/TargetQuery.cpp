/*
 * Chooses lock-on targets among a query's candidates, as a single best one or as a ranked list.
 * Both searches apply the same range and cone test, score the direction to the candidate against
 * the query's bias vectors and need a clear line of sight. Only the ranking rewards nearness, so
 * its first entry can differ from the single search's result. Nothing is kept between calls.
 */
#include "Game/TargetQuery.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Core/Core_CoreObject.h"
#include "Core/PhysicsIntegration/Core_Physics.h"

namespace Vireo
{
namespace
{
constexpr float k_VelocityWeight = 0.33333334f;
constexpr float k_ViewWeight = 0.6666667f;
constexpr float k_RangeWeight = 1.5f;
// Only colliders on this layer hide a candidate.
constexpr std::uint32_t k_SightBlockers = 2;

// Direction and distance to candidate index, when it lies in range and cone.
bool InReach(const TargetQuery& query, std::size_t index, ZRV_Math::Vector3& outDirection, float& outDistance)
{
    const Handle<CTransform>& transform = query.Candidates.At(index).Get<0>();
    if (!transform.IsValid())
        return false;
    outDirection = transform->GetWorldPosition() - query.Origin;
    // Normalises in place and hands back the former length, so one call yields both outputs.
    outDirection.Normalize(&outDistance);
    if (outDistance > query.MaxDistance)
        return false;
    // A dot rounded just past +-1 would make the arc cosine NaN, which no bound rejects.
    const float cosine = std::clamp(outDirection.Dot(query.Forward), -1.0f, 1.0f);
    return std::acos(cosine) <= query.MaxAngle;
}

bool InSight(const TargetQuery& query, const ZRV_Math::Vector3& direction, float distance)
{
    RayCastQuery ray;
    ray.Origin = query.Origin;
    ray.Direction = direction;
    // Direction has unit length, so the distance ends the ray at the candidate and a blocker
    // behind it does not count.
    ray.MaxFraction = distance;
    ray.Layers = k_SightBlockers;
    return !Physics::RayCast(query.View, ray);
}
}

UniqueId i_FindLockOnTarget(const TargetQuery& query)
{
    // Starts just above 0, so a candidate scoring 0 or less is not chosen even when it is the only
    // one.
    float bestScore = 1.1754944e-38f;
    // One past the last index stands for "no winner"; an empty range gives the same value and ends
    // in k_ObjectInvalid.
    std::size_t best = query.Candidates.Size();
    for (std::size_t index = 0; index < query.Candidates.Size(); ++index)
    {
        ZRV_Math::Vector3 direction;
        float distance = 0.0f;
        if (!InReach(query, index, direction, distance))
            continue;
        // A candidate dead ahead, with velocity 3 and a unit view direction both along Forward and
        // no steering, scores 1 + 1 + 0.67 = 2.67.
        const float score = direction.Dot(query.Velocity) * k_VelocityWeight + direction.Dot(query.Forward) +
                            direction.Dot(query.ViewDirection) * k_ViewWeight + query.Steering.Dot(direction);
        // A ray only for a candidate that would win: casts are the cost here.
        if (score > bestScore && InSight(query, direction, distance))
        {
            bestScore = score;
            best = index;
        }
    }
    if (best == query.Candidates.Size())
        return k_ObjectInvalid;
    return query.Candidates.At(best).GetId();
}

std::vector<UniqueId> i_RankLockOnTargets(const TargetQuery& query)
{
    std::vector<std::pair<std::size_t, float>> visible;
    for (std::size_t index = 0; index < query.Candidates.Size(); ++index)
    {
        ZRV_Math::Vector3 direction;
        float distance = 0.0f;
        if (!InReach(query, index, direction, distance))
            continue;
        // InReach has bounded the distance, so this is 0 or more. With MaxDistance 100, a
        // candidate at 40 gains 60 * 1.5 = 90, far more than the Forward term's 1 at best.
        const float range = query.MaxDistance - distance;
        const float score = (range * k_RangeWeight + direction.Dot(query.Forward)) +
                            direction.Dot(query.Velocity) * k_VelocityWeight +
                            direction.Dot(query.ViewDirection) * k_ViewWeight + query.Steering.Dot(direction);
        // Each candidate in reach needs its ray here, because lower scores are returned as well,
        // negative ones included.
        if (InSight(query, direction, distance))
            visible.emplace_back(index, score);
    }
    // Stable, so candidates with equal scores stay in the order of the range.
    std::stable_sort(visible.begin(), visible.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<UniqueId> ranked;
    ranked.reserve(visible.size());
    for (const auto& entry : visible)
        ranked.push_back(query.Candidates.At(entry.first).GetId());
    return ranked;
}
}
