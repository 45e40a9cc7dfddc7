#pragma once

#include "Core/Core_Component.h"

namespace Vireo
{
// A point 5 units above its entity that pulls the space's attractable bodies
// (tag 24) and, with Orbit set, swirls part of the pull about itself.
class CVortex : public Component
{
public:
    CVortex() = default;
    CVortex(const CVortex& other) = default;
    CVortex& operator=(const CVortex& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CVortex>(); }

    // Scales the force on dynamic bodies, the steering of kinematic ones and
    // the swirl; 0 does nothing.
    float Strength = 0.0f;
    // Length of the pull vector; dynamic bodies feel it once more as a factor.
    float ForceMax = 10.0f;
    // The pull fades linearly to nothing at twice this distance from the centre.
    float Radius = 10.0f;
    bool Orbit = false;
    float OrbitStrength = 1.0f;
};
}
