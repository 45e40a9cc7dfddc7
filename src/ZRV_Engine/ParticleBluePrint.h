/*
 * Holds an emitter's default spawn settings: properties with one range for birth and one for the
 * lifetime, and plain ranges drawn once.
 */
#pragma once

#include "ZRV_Engine/MathTypes.h"
#include "ZRV_Engine/ParticleProperty.h"

namespace ZRV_Engine
{
// How new particles start and change over their life.
struct ParticleBluePrint
{
    ParticleProperty<Vector3> Color{{0, Vector3(1, 1, 1), Vector3()}, {0, Vector3(1, 1, 1), Vector3()}, true, nullptr};
    ParticleProperty<Vector3> Acceleration;
    ParticleProperty<Vector3> Torque;
    ParticleProperty<Vector3> Scale{{0, Vector3(0.1f, 0.1f, 0.1f), Vector3(1, 1, 1)},
                                    {0, Vector3(0.1f, 0.1f, 0.1f), Vector3(1, 1, 1)},
                                    true,
                                    nullptr};
    ParticleProperty<float> Opacity{{0, 1.0f, 0.0f}, {0, 1.0f, 0.0f}, true, nullptr};
    ParticleRange<Vector3> LinearVelocity;
    ParticleRange<Vector3> AngularVelocity;
    ParticleRange<Vector3> Rotation{0, Vector3(), Vector3(6.28f, 6.28f, 6.28f)};
    // Type 0 takes Start, so by default each life is 1.0; End matters once Type is 1, which draws
    // between 1.0 and 2.0.
    ParticleRange<float> Life{0, 1.0f, 2.0f};
    ParticleRange<Vector3> Offset;
};
}
