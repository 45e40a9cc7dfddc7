#pragma once

#include "Core/Particles/Core_ParticleEnums.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// One per-particle value: Start alone, or drawn between Start and End at emission.
template <class T>
struct ParticleRange
{
    ParticleRange(const T& start = T(), const T& end = T(), ParticleRangeType type = prt_Range)
        : Start(start), End(end), Type(type)
    {
    }

    T Start;
    T End;
    ParticleRangeType Type;
};

extern template struct ParticleRange<float>;
extern template struct ParticleRange<ZRV_Math::Vector3>;
}
