#pragma once

#include "Core/Core_Component.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// Bobs an entity up and down along a sine of the clock SLevitate shares
// between every levitating object.
class CLevitate : public Component
{
public:
    CLevitate() = default;
    CLevitate(const CLevitate& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CLevitate>(); }

    // The local position when the entity joined SLevitate; the motion does not use it.
    ZRV_Math::Vector3 StartPosition{1.0f, 1.0f, 1.0f};
    // World units added to the height per update at the top of the sine.
    float Amplitude = 10.0f;
    // Radians per second applied to the shared clock.
    float Speed = 1.0f;
    // Phase of this object, radians.
    float Offset = 1.0f;
};
}
