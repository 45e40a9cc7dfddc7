#pragma once

#include "ZRV_Engine/Particle.h"

namespace ZRV_CORE
{
// An emitter's pool of particle slots.
class CPUParticleBuffer
{
public:
    // count never-emitted slots.
    void Create(unsigned count);
    void Destroy();

    Particle* GetParticles() { return m_Particles; }
    const Particle* GetParticles() const { return m_Particles; }
    unsigned GetCapacity() const { return m_Capacity; }

private:
    Particle* m_Particles = nullptr;
    unsigned m_Capacity = 0;
};
}
