#pragma once

#include "Core/Core_Event.h"
#include "Core/Core_TypeOf.h"
#include "Reflection/Class.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// An explosion went off (number 14, channel 1).
class ExplosionEvent final : public Event
{
public:
    ExplosionEvent()
    {
        Id = 14;
        Channels = 1;
    }
    ExplosionEvent(const ExplosionEvent& other) = default;
    ExplosionEvent& operator=(const ExplosionEvent& other) = default;

    // Defines the type on first use, so a record answers before anything else asked.
    Handle<Class> GetType() const override { return KindOf<ExplosionEvent>(); }

    // World position of the blast.
    ZRV_Math::Vector3 Position;
    // Strength of the push (force units).
    float Magnitude = 0.0f;
    // Reach of the blast (world units).
    float Radius = 0.0f;
};
}
