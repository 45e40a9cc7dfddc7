#pragma once

#include <cstdint>

#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// What a movement command asks of SAIMovement.
enum AIMovementCommandType : std::int32_t
{
    // Only an empty stack's pop gives it.
    amt_None = -1,
    amt_Circle = 1,
    amt_Seek = 2,
    amt_Flee = 3,
    amt_Face = 4,
    amt_Stop = 5,
};

// The variant of a command; each command type honours only its own modes and
// takes any other as amm_None.
enum AIMovementCommandMode : std::int32_t
{
    amm_None = 0,
    // Circle: along (dz, dy, -dx) of the vector d from the unit to the centre.
    amm_Clockwise = 1,
    // Circle: along (-dz, dy, dx).
    amm_CounterClockwise = 2,
    // Face: the direction of travel instead of the target.
    amm_AlongVelocity = 3,
    // Seek, flee: slow to zero at MinimumTargetDistance.
    amm_Arrive = 4,
    // Stop: divide the horizontal velocity by Acceleration instead of zeroing it.
    amm_Damped = 5,
};

// One pending command of a unit's movement.
struct AIMovementCommand
{
    AIMovementCommand(std::int32_t commandType, const ZRV_Math::Vector3& target, std::int32_t mode)
        : CommandType(commandType), Target(target), Mode(mode)
    {
    }

    std::int32_t CommandType;
    // Centre, goal, threat or look-at point; zero for commands that need none.
    ZRV_Math::Vector3 Target;
    std::int32_t Mode;
    // Always 0; nothing reads it.
    std::int32_t Reserved = 0;
    // Circle: distance kept from the centre. Other commands carry 5, unread.
    float Radius = 5.0f;
};
}
