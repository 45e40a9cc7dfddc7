/*
 * Turns each aimer's desired direction into an adjusted one by comparing bearings in the ground
 * plane. For each aimer it scans all units, keeps the smallest signed angle to one of the wanted
 * allegiance, and rotates the desired direction by it. Distance plays no part, so a far unit
 * closer to the aim line beats a near one.
 */
#include "Game/S_AutoAim.h"

#include "Core/Core_Registration.h"

#include <cmath>
#include <limits>

VIREO_REGISTER_TYPE(Vireo::SAutoAim, "SAutoAim")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_AutoAim", false);
}

namespace Vireo
{
namespace
{
ZRV_Math::Vector3 Flat(const ZRV_Math::Vector3& v)
{
    ZRV_Math::Vector3 out(v.x, 0.0f, v.z);
    out.Normalize();
    return out;
}

// Angle from the X axis toward the Z axis.
float Bearing(const ZRV_Math::Vector3& v)
{
    return std::atan2(v.z, v.x);
}
}

void SAutoAim::UpdateSpace(Handle<Space>, AimerTuple::Range aimers, AimUnitTuple::Range units)
{
    for (const auto aimer : aimers)
    {
        const Handle<CTransform>& transform = aimer.Get<CTransform>();
        const Handle<CAutoAim>& aim = aimer.Get<CAutoAim>();
        if (!transform.IsValid() || !aim.IsValid())
            continue;
        const ZRV_Math::Vector3 v = Flat(aim->DesiredAimDirection);
        const float a = Bearing(v);
        float best = std::numeric_limits<float>::max();
        bool taken = false;
        for (const auto unit : units)
        {
            const Handle<CTransform>& unitTransform = unit.Get<CTransform>();
            const Handle<CUnitTag>& tag = unit.Get<CUnitTag>();
            if (!unitTransform.IsValid() || !tag.IsValid() || tag->Allegiance != aim->TargetAllegiance)
                continue;
            // The plain difference: bearings either side of the -X axis are far apart.
            const float difference = Bearing(Flat(unitTransform->GetPosition() - transform->GetPosition())) - a;
            // The signed difference is kept because its sign gives the direction of the turn. The
            // comparison is strict, so of two units equally far off the first one stays.
            if (std::fabs(difference) < aim->MaxAssistAngle && std::fabs(difference) < std::fabs(best))
            {
                best = difference;
                taken = true;
            }
        }
        if (!taken)
        {
            // Without a unit in the cone the result is still the flattened, normalized direction,
            // not the raw input.
            aim->AdjustedAimDirection = v;
            continue;
        }
        // A turn about the Y axis from X toward Z, matching Bearing: (1, 0, 0) turned by 30
        // degrees becomes about (0.87, 0, 0.5).
        const float c = std::cos(best);
        const float s = std::sin(best);
        aim->AdjustedAimDirection = ZRV_Math::Vector3(v.x * c - v.z * s, 0.0f, v.x * s + v.z * c);
    }
}

Handle<Class> SAutoAim::GetType() const
{
    return GetStaticType<SAutoAim>();
}
}
