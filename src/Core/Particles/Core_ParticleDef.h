#pragma once

#include "Core/Particles/Core_ParticleProperty.h"

namespace Vireo
{
// The values each particle of an emitter takes at birth and over its life.
struct ParticleDef
{
    ParticleDef();

    ParticleRange<float> Life;
    ParticleProperty<ZRV_Math::Vector3> Color;
    ParticleProperty<float> Opacity;
    ParticleRange<ZRV_Math::Vector3> Offset;
    ParticleRange<ZRV_Math::Vector3> Rotation;
    ParticleProperty<ZRV_Math::Vector3> Scale;
    ParticleRange<ZRV_Math::Vector3> LinearVelocity;
    ParticleRange<ZRV_Math::Vector3> AngularVelocity;
    ParticleProperty<ZRV_Math::Vector3> Acceleration;
    ParticleProperty<ZRV_Math::Vector3> Torque;
};
}
