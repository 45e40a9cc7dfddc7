#pragma once

#include "Core/Core_Component.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// The remains a unit leaves when it dies: a copy of its model that scales,
// splits its faces and glows, then goes. Read by the health and death-object
// systems; all fields are stored in files.
class CDeathObject : public Component
{
public:
    CDeathObject() = default;
    CDeathObject(const CDeathObject& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CDeathObject>(); }

    // The scale the remains reach at the end (a scale, not a factor).
    ZRV_Math::Vector3 EndScaleMultiplier{1.0f, 1.0f, 1.0f};
    // Face displacement of the "FaceSeparation" material at the end.
    float FaceSeparationMax = 10.0f;
    // Life of the remains (s).
    float DeathTimerMax = 1.0f;
    // Whether the remains carry a point light.
    bool LightEnabled = true;
    // Colour of that light (red, green, blue).
    ZRV_Math::Vector3 LightColor{1.0f, 0.5f, 0.0f};
    // Peak intensity, reached halfway through.
    float LightIntensityMax = 5.0f;
    // Peak radius, reached halfway through (world units).
    float LightRadiusMax = 10.0f;
};
}
