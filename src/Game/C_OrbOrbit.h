#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// The shape of the circle an orb follows around a launcher that holds its
// orb: radius, height, turns per second, the lag and the bob. SOrbOrbit
// moves the orbiting entity and keeps the angle here.
class COrbOrbit : public Component
{
public:
    COrbOrbit() = default;
    // Every field travels, the angle and the spawned mark included.
    COrbOrbit(const COrbOrbit& other) = default;
    ~COrbOrbit() override = default;

    Handle<Class> GetType() const override { return GetStaticType<COrbOrbit>(); }

    // The "OrbitOrb" entity was made for this launcher and not yet removed.
    bool OrbSpawned = false;
    // Radians per second of the bob's clock.
    float BobSpeed = 1.5f;
    // Each frame the height moves by up to 0.01 times this.
    float BobAmplitude = 1.0f;
    // Fraction per second by which the orb closes on its point of the circle; above 1 per frame it overshoots.
    float SmoothSpeed = 2.0f;
    // Degrees, +X at 0 and +Z at 90; never wrapped.
    float OrbitAngle = 0.0f;
    // World units from the launcher.
    float Radius = 4.0f;
    // Turns per second.
    float Speed = 1.0f;
    // Height of the circle above the launcher (world units).
    float Offset = 1.0f;
};
}
