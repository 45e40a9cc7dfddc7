#pragma once

#include <cstdint>

#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// Directions a trench shot's position slides in (bits of MotionFlags).
enum VisualizerShotMotion : std::uint32_t
{
    vsm_XDown = 1,
    vsm_XUp = 2,
    vsm_ZDown = 4,
    vsm_ZUp = 8,
    // Only in a shot description: one of the eight motions drawn at random.
    vsm_Random = 16,
};

// A camera shot of the visualizer: a position and a target laid out as
// fractions of the grid's two edges and heights above its plane. Position and
// Direction (from the position to the target, not normalised) are world
// values recomputed every frame.
struct StationaryCameraShot
{
    ZRV_Math::Vector3 Position;
    ZRV_Math::Vector3 Direction;
    float PositionHeight = 0.0f;
    float TargetHeight = 0.0f;
    // Fraction of the edge from corner A to corner B.
    float PositionX = 0.0f;
    // Fraction of the edge from corner A to corner C.
    float PositionZ = 0.0f;
    float TargetX = 0.0f;
    float TargetZ = 0.0f;
};

// A shot whose position slides back and forth across the grid; its target stays.
struct TrenchCameraShot : StationaryCameraShot
{
    std::uint32_t MotionFlags = 0;
};

// What AddShot makes a shot from: lanes are divided by the camera's lane count.
struct CameraShotDescription
{
    // VisualizerShotMotion bits, or vsm_Random.
    std::int32_t Motion = 0;
    std::int32_t PositionXLane = -1;
    std::int32_t PositionZLane = -1;
    std::int32_t TargetXLane = -1;
    std::int32_t TargetZLane = -1;
    float PositionHeight = 150.0f;
    float TargetHeight = 150.0f;
};
}
