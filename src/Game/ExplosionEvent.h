#pragma once

#include "Core/Core_Event.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// An explosion went off (number 14, channel 1).
class ExplosionEvent : public Event
{
public:
    ExplosionEvent();
    ExplosionEvent(const ExplosionEvent& other) = default;
    ExplosionEvent& operator=(const ExplosionEvent& other) = default;

    Handle<Class> GetType() const override;

    // World position of the blast.
    ZRV_Math::Vector3 Position;
    // Strength of the push (force units).
    float Magnitude = 0.0f;
    // Reach of the blast (world units).
    float Radius = 0.0f;
};
}
