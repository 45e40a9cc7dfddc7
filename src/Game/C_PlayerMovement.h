#pragma once

#include "Core/Core_Component.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// The player's movement tunables and live movement state. SPlayerMovement
// turns them into the body's horizontal velocity and the player's facing.
class CPlayerMovement : public Component
{
public:
    CPlayerMovement() = default;
    // Every field travels, the live state included.
    CPlayerMovement(const CPlayerMovement& other) = default;

    Handle<Class> GetType() const override;

    // World units per second taken on when Walk, Run and Dive begin.
    float WalkSpeed = 30.0f;
    float RunSpeed = 30.0f;
    float DiveSpeed = 48.0f;
    // Per-frame factor on the speed while drawing or recalling; times 0.9 in Idle.
    float SlidingFactor = 0.92f;
    // World units per second along MoveDirection.
    float CurrentSpeed = 0.0f;
    ZRV_Math::Vector3 MoveDirection{0.0f, 0.0f, 0.0f};
    ZRV_Math::Vector3 FacingDirection{0.0f, 0.0f, 0.0f};
    // The camera's world axes with y set to 0, not renormalised.
    ZRV_Math::Vector3 CameraForward{0.0f, 0.0f, -1.0f};
    ZRV_Math::Vector3 CameraRight{1.0f, 0.0f, 0.0f};
    // Seconds a dive lasts, and seconds left of the current one.
    float DiveTime = 0.75f;
    float DiveTimer = 0.0f;
};
}
