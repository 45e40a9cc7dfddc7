/*
 * Keeps a particle's start and end values beside the current ones, so its state can be worked out
 * from its remaining life.
 */
#pragma once

#include "ZRV_Engine/MathTypes.h"

namespace ZRV_CORE
{
// One slot of an emitter's pool. The remaining life doubles as the slot state.
struct Particle
{
    // The two marks are compared exactly, so retiring a slot means assigning the constant itself:
    // a remaining life of -0.3 still counts as alive.
    static constexpr float k_NeverEmitted = -20.0f;
    static constexpr float k_Dead = -10.0f;

    Vector3 InitialColor, FinalColor;
    Vector3 InitialTorque, FinalTorque;
    Vector3 InitialAcceleration, FinalAcceleration;
    Vector3 InitialScale, FinalScale;
    float InitialOpacity = 0.0f, FinalOpacity = 0.0f;
    Vector3 CurrentColor{1.0f, 1.0f, 1.0f};
    Vector3 CurrentTorque;
    Vector3 CurrentAcceleration;
    Vector3 CurrentScale{0.1f, 0.1f, 0.1f};
    Vector3 LinearVelocity;
    Vector3 AngularVelocity;
    Vector3 Rotation{6.28f, 6.28f, 6.28f};
    Vector3 Position;
    float CurrentOpacity = 1.0f;
    float TotalLife = k_NeverEmitted;
    float RemainingLife = k_NeverEmitted;

    bool IsAlive() const { return RemainingLife != k_Dead && RemainingLife != k_NeverEmitted; }
};
}
