#pragma once

#include "Core/Core_Handle.h"
#include "Core/Particles/Core_ParticleRange.h"

namespace Vireo
{
class Class;

// (1 - t) * a + t * b; for vectors t * b is formed first.
float ParticleLerp(const float& a, const float& b, float t);
ZRV_Math::Vector3 ParticleLerp(const ZRV_Math::Vector3& a, const ZRV_Math::Vector3& b, float t);

// A per-particle value at birth and at the end of life; unless Static the
// renderer moves it from one to the other through Interpolate.
template <class T>
struct ParticleProperty
{
    using Interpolator = T (*)(const T& a, const T& b, float t);

    ParticleProperty(const ParticleRange<T>& initial = ParticleRange<T>(),
                     const ParticleRange<T>& end = ParticleRange<T>(),
                     Interpolator interpolate = static_cast<Interpolator>(&ParticleLerp), bool isStatic = false)
        : Initial(initial), End(end), Interpolate(interpolate), Static(isStatic)
    {
    }

    ParticleProperty(const ParticleProperty& other) = default;
    ParticleProperty& operator=(const ParticleProperty& other) = default;
    virtual ~ParticleProperty() = default;

    virtual Handle<Class> GetType() const;

    // The write-only "Lifetime" member: the start of the end range.
    void i_SetLifetime(const T& value) { End.Start = value; }

    ParticleRange<T> Initial;
    ParticleRange<T> End;
    Interpolator Interpolate;
    bool Static;
};

extern template struct ParticleProperty<float>;
extern template struct ParticleProperty<ZRV_Math::Vector3>;
}
