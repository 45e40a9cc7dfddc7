/*
 * Owns a raw particle array; Create frees the earlier one, so pointers from GetParticles go stale.
 */
#include "ZRV_Engine/CPUParticleBuffer.h"

namespace ZRV_CORE
{
void CPUParticleBuffer::Create(unsigned count)
{
    Destroy();
    m_Particles = new Particle[count];
    m_Capacity = count;
}

void CPUParticleBuffer::Destroy()
{
    delete[] m_Particles;
    m_Particles = nullptr;
    m_Capacity = 0;
}
}
