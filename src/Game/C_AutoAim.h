#pragma once

#include "Core/Core_Component.h"
#include "Game/AIAllegiance.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// An aim in the ground plane that SAutoAim bends toward the unit of the chosen
// allegiance nearest to it in bearing. Nothing is stored in files.
class CAutoAim : public Component
{
public:
    CAutoAim() = default;
    CAutoAim(const CAutoAim& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CAutoAim>(); }

    // The aim that comes in (world axes; y is ignored).
    ZRV_Math::Vector3 DesiredAimDirection;
    // The aim that goes out, rewritten every frame.
    ZRV_Math::Vector3 AdjustedAimDirection;
    // Units count only when their bearing differs by less than this (radians).
    float MaxAssistAngle = 0.7853982f;
    AIAllegiance TargetAllegiance = aia_Enemy;
};
}
