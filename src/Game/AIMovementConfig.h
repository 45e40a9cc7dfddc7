#pragma once

#include "Core/Core_Handle.h"
#include "Core/Core_TypeOf.h"
#include "Reflection/Class.h"

namespace Vireo
{
// How a unit steers; held by CAIMovement as "Config" and by the enemies per state.
struct AIMovementConfig final
{
    virtual Handle<Class> GetType() const { return KindOf<AIMovementConfig>(); }

    // Speed the steering keeps a unit below (world units per second).
    float MovementSpeed = 20.0f;
    // Added toward the steering direction per update, not scaled by frame time;
    // a damped stop divides the horizontal velocity by it.
    float Acceleration = 2.0f;
    // Arrival distance of seek and flee with arrival (world units).
    float MinimumTargetDistance = 5.0f;
    // Largest yaw change of one face command (radians per update).
    float TurnSpeed = 0.01f;
};
}
