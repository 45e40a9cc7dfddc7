/*
 * Picks a target for each seeker by a plain scan over the units, so the cost grows with seekers
 * times units. A unit must pass the allegiance and identity tests, then one of the two senses, and
 * the smallest squared distance wins. The result goes back into the seeker through SetTarget or
 * ClearTarget, and its TargetAcquired flag decides which radius the scan uses. Headings are taken
 * in the ground plane, while distances include height.
 */
#include "Game/S_AITargeting.h"

#include <cfloat>
#include <cmath>

#include "Core/Core_Registration.h"
#include "Game/HeadingDelta.h"
#include "Rendering/Rendering.h"
#include "ZRV_Engine/RenderAPI.h"
#include "ZRV_Math/Matrix4.h"
#include "ZRV_Math/Vector4.h"

using Vireo::SAITargeting;

VIREO_REGISTER_TYPE(SAITargeting, "SAITargeting")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_AITargeting", false);
    AddProperty("DebugRendering", &SAITargeting::DebugRendering);
}

namespace Vireo
{
namespace
{
constexpr std::int32_t k_ConeSense = 1;
constexpr std::int32_t k_RadiusSense = 2;

// Height is dropped, so a unit far above or below the seeker can still be inside the wedge; only
// the distance test counts the vertical part.
float HeadingOf(const ZRV_Math::Vector3& v)
{
    return Heading(v.x, v.z);
}

// Half the wedge's opening (radians) from its full opening in degrees.
float HalfCone(float degrees, float side)
{
    // The two constants are pi and 1/180. A 90 degree cone with side 0.5 gives about 0.785
    // radians; side -0.5 gives the same angle to the other side, which the debug drawing uses.
    return degrees * side * 3.14159274f * 0.00555555569f;
}
}

void SAITargeting::UpdateSpace(Handle<Space>, Seekers::Range seekers, Units::Range units)
{
    for (const Seekers::Entry seekerEntry : seekers)
    {
        CAITargeting& seeker = *seekerEntry.Get<CAITargeting>();
        const CTransform& seekerTransform = *seekerEntry.Get<CTransform>();
        const ZRV_Math::Vector3 forward = seekerTransform.GetForward();
        const ZRV_Math::Vector3 position = seekerTransform.GetPosition();
        const AITargetConfig& config = seeker.Config;
        if (DebugRendering)
            i_DrawSenses(seeker, position, forward);
        // Starting at the largest float lets the first sensed unit win, whatever its distance.
        float bestDistanceSq = FLT_MAX;
        const CTransform* best = nullptr;
        UniqueId bestId(0);
        // Two radii keep a target from flickering at the border. With DistanceRadius 10 and
        // DisengageDistance 15, a unit at 12 is not noticed by a seeker without a target but still
        // counts for one that has it. The chosen radius applies to every unit in this scan, not
        // just to the one held.
        const float radius = seeker.TargetAcquired ? config.DisengageDistance : config.DistanceRadius;
        const float halfCone = HalfCone(config.VisionConeAngle, 0.5f);
        for (const Units::Entry unit : units)
        {
            // Both values are bit masks: one shared bit is enough, so a seeker can look for
            // several sides at once.
            if ((static_cast<std::uint32_t>(seeker.TargetAllegiance) &
                 static_cast<std::uint32_t>(unit.Get<CUnitTag>()->Allegiance)) == 0)
                continue;
            // A seeker may itself be a unit; at distance zero it would beat all others.
            if (unit.GetId() == seekerEntry.GetId())
                continue;
            const CTransform& unitTransform = *unit.Get<CTransform>();
            const ZRV_Math::Vector3 offset = unitTransform.GetPosition() - position;
            const float distanceSq = offset.LengthSq();
            bool sensed = false;
            // Both sides are squared, which spares a square root per unit. A unit exactly on the
            // radius is not sensed.
            if ((config.DetectionFlags & k_RadiusSense) != 0 && distanceSq < radius * radius)
                sensed = true;
            // The wedge is tried only when the radius has not already sensed the unit, so the
            // heading work is skipped for close ones.
            if (!sensed && (config.DetectionFlags & k_ConeSense) != 0 &&
                distanceSq < config.VisionConeLength * config.VisionConeLength)
            {
                // The sign of the difference is dropped, so both sides of the view direction count
                // alike. With a 90 degree cone, a unit 30 degrees off (0.524) is sensed and one 50
                // degrees off (0.873) is not.
                const float angle = HeadingDelta(HeadingOf(offset), HeadingOf(forward));
                sensed = halfCone > std::fabs(angle);
            }
            // Ties keep the unit met first.
            if (sensed && distanceSq < bestDistanceSq)
            {
                bestDistanceSq = distanceSq;
                best = &unitTransform;
                bestId = unit.GetId();
            }
        }
        if (best == nullptr)
        {
            seeker.ClearTarget();
            continue;
        }
        // Everything is measured again from the winner, since the scan kept only its id, transform
        // and squared distance.
        AITargetRecord record;
        record.Id = bestId;
        record.Position = best->GetPosition();
        record.Offset = record.Position - position;
        record.DistanceSquared = record.Offset.LengthSq();
        record.Angle = HeadingDelta(HeadingOf(record.Offset), HeadingOf(forward));
        record.SeenPosition = best->GetPosition();
        record.Extra = 0.0f;
        seeker.SetTarget(record);
    }
}

void SAITargeting::i_DrawSenses(const CAITargeting& seeker, const ZRV_Math::Vector3& position,
                                const ZRV_Math::Vector3& forward)
{
    const Handle<ZRV_Engine::RenderAPI>& api = Rendering::GetRenderAPI();
    if (!api.IsValid())
        return;
    ZRV_Engine::DebugRenderAPI& debug = api->DebugRenderAPI;
    const ZRV_Math::Vector4 white(1.0f, 1.0f, 1.0f, 1.0f);
    const AITargetConfig& config = seeker.Config;
    if ((config.DetectionFlags & k_RadiusSense) != 0)
        debug.DrawSphere(position, config.DistanceRadius, white, ZRV_Engine::DebugSpaceWorld);
    if ((config.DetectionFlags & k_ConeSense) == 0)
        return;
    // Turning the forward vector about the vertical axis by half the cone each way gives the two
    // far corners. The third line joins them straight, while the sensing test reaches a full
    // VisionConeLength in every direction inside the wedge.
    const ZRV_Math::Vector3 first =
        position + ZRV_Math::Matrix4::RotateY(HalfCone(config.VisionConeAngle, 0.5f)) * forward * config.VisionConeLength;
    const ZRV_Math::Vector3 second =
        position + ZRV_Math::Matrix4::RotateY(HalfCone(config.VisionConeAngle, -0.5f)) * forward * config.VisionConeLength;
    debug.DrawLine(position, white, first, white, ZRV_Engine::DebugSpaceWorld);
    debug.DrawLine(position, white, second, white, ZRV_Engine::DebugSpaceWorld);
    debug.DrawLine(first, white, second, white, ZRV_Engine::DebugSpaceWorld);
}
}
