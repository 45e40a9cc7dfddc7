#pragma once

#include "ZRV_Engine/ParticleRange.h"

namespace ZRV_Engine
{
// A particle value at birth and over its life; Interpolator runs only when Animated.
template <class T>
struct ParticleProperty
{
    using InterpolatorFunction = T (*)(const T& from, const T& to, float t);

    ParticleRange<T> Initial;
    ParticleRange<T> Lifetime;
    bool Animated = false;
    InterpolatorFunction Interpolator = nullptr;
};
}
