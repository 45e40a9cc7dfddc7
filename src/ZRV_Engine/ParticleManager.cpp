/*
 * Lends CPU particle pools to emitters and packs their live particles into the staging memory of
 * shared instance-buffer tiers. An emitter keeps its pool's index as its resource id. m_Owners
 * runs parallel to m_Buffers and holds the pool's own index while taken, -1 while free. Pools are
 * freed for reuse but stay in the list until Destroy, so an index keeps naming the same pool.
 * Create sets up the tiers and GPU buffers, and an emitter needs CreateCPUParticleResource before
 * UpdateInstanceBuffer can write anything for it.
 */
#include "ZRV_Engine/ParticleManager.h"

#include "ZRV_Engine/CPUParticleBuffer.h"
#include "ZRV_Engine/GPUParticleResource.h"
#include "ZRV_Engine/RenderEmitter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ZRV_CORE
{
void ParticleManager::Create(ID3D11Device* device)
{
    CreateCPUResources(device);
    CreateGPUParticles(device);
}

void ParticleManager::Destroy()
{
    for (GPUParticleResource* resource : m_GPUResources)
    {
        resource->Destroy();
        delete resource;
    }
    m_GPUResources.clear();
    for (CPUParticleResource& tier : m_Tiers)
        tier.Destroy();
    for (CPUParticleBuffer* buffer : m_Buffers)
    {
        buffer->Destroy();
        delete buffer;
    }
    m_Buffers.clear();
    m_Owners.clear();
}

void ParticleManager::CreateCPUResources(ID3D11Device* device)
{
    // A tier that fails is reported and the loop goes on, so the other sizes remain usable.
    for (unsigned i = 0; i < k_TierCount; ++i)
        if (!m_Tiers[i].Create(device, k_TierCapacities[i]))
            std::fprintf(stderr, "Particles: the instance buffer of %u particles could not be created\n",
                         k_TierCapacities[i]);
}

void ParticleManager::CreateGPUParticles(ID3D11Device* device)
{
    auto* resource = new GPUParticleResource;
    if (!resource->CreateParticleVertexBuffer(device) || !resource->CreateParticleUAVBuffers(device))
        std::fprintf(stderr, "Particles: the GPU particle buffers could not be created\n");
    // Kept even after a failure so that Destroy still reaches it; a non-null
    // GetGPUParticleResource therefore does not prove that the buffers exist.
    m_GPUResources.push_back(resource);
}

void ParticleManager::FreeBuffer(int index)
{
    // An emitter without a pool passes -1 here, which is ignored.
    if (index >= 0 && size_t(index) < m_Owners.size())
        m_Owners[size_t(index)] = -1;
}

bool ParticleManager::FindUnusedParticleResource(ZRV_Engine::RenderEmitter* emitter)
{
    for (size_t i = 0; i < m_Buffers.size(); ++i)
    {
        // Capacity must exceed the count, not equal it: a free pool of 500 suits 499 particles but
        // not 500. The first fit in creation order wins, however large it is.
        if (m_Owners[i] != -1 || m_Buffers[i]->GetCapacity() <= emitter->GetParticleCount())
            continue;
        // Moving to another pool frees the one it leaves.
        if (emitter->GetResourceId() != int(i))
            FreeBuffer(emitter->GetResourceId());
        m_Owners[i] = int(i);
        emitter->SetResourceId(int(i));
        return true;
    }
    return false;
}

void ParticleManager::CreateCPUParticleResource(ZRV_Engine::RenderEmitter* emitter)
{
    const unsigned count = emitter->GetParticleCount();
    // No tier draws such a pool, and its allocation alone may end the program.
    if (count >= k_TierCapacities[k_TierCount - 1])
    {
        std::fprintf(stderr,
                     "Particles: an emitter of %u particles is over the limit of %u; it is neither simulated nor "
                     "drawn\n",
                     count, k_TierCapacities[k_TierCount - 1] - 1);
        // Giving up the old pool sets the resource id to -1, so UpdateInstanceBuffer reports no
        // pool for this emitter.
        ReleaseCPUParticleResource(emitter);
        return;
    }
    // Free pools come before the present one, which the search skips because it is marked as
    // taken. An emitter may thus move even though its own pool still fits.
    if (FindUnusedParticleResource(emitter))
        return;
    if (CPUParticleBuffer* current = GetCPUParticleBuffer(emitter->GetResourceId()))
        if (count < current->GetCapacity())
            return;
    auto* buffer = new CPUParticleBuffer;
    buffer->Create(count);
    FreeBuffer(emitter->GetResourceId());
    // Both lists must grow together, since one index serves them both.
    m_Buffers.push_back(buffer);
    m_Owners.push_back(int(m_Buffers.size() - 1));
    emitter->SetResourceId(int(m_Buffers.size() - 1));
}

void ParticleManager::ReleaseCPUParticleResource(ZRV_Engine::RenderEmitter* emitter)
{
    FreeBuffer(emitter->GetResourceId());
    emitter->SetResourceId(-1);
}

int ParticleManager::UpdateInstanceBuffer(ZRV_Engine::RenderEmitter* emitter)
{
    CPUParticleBuffer* buffer = GetCPUParticleBuffer(emitter->GetResourceId());
    if (!buffer)
        return -1;
    // The tier follows the emitter's particle count, not the number alive: 499 uses the tier of
    // 500, while 500 already needs the one of 5000.
    CPUParticleResource* tier = GetCPUParticleResource(emitter->GetParticleCount());
    if (!tier || !tier->GetStaging())
        return 0;
    // The count may have changed since the pool was made, so the smaller of the two keeps the loop
    // inside the pool.
    const unsigned slots = std::min(emitter->GetParticleCount(), buffer->GetCapacity());
    const Particle* particles = buffer->GetParticles();
    float* out = tier->GetStaging();
    unsigned written = 0;
    for (unsigned i = 0; i < slots && written < tier->GetCapacity(); ++i)
    {
        const Particle& p = particles[i];
        if (!p.IsAlive())
            continue;
        const float record[12] = {p.Position.x,     p.Position.y,     p.Position.z,     p.CurrentColor.x,
                                  p.CurrentColor.y, p.CurrentColor.z, p.CurrentScale.x, p.CurrentScale.y,
                                  p.Rotation.x,     p.Rotation.y,     p.Rotation.z,     p.CurrentOpacity};
        // Live particles are packed without gaps: with slots 0, 2 and 5 alive, slot 5 becomes
        // record 2 and starts at float 24. Writing begins at the front of the staging memory on
        // each call, so an emitter's records must be used before the next emitter of the same tier
        // is written.
        std::memcpy(out + size_t(written) * 12, record, sizeof(record));
        ++written;
    }
    return int(written);
}

CPUParticleBuffer* ParticleManager::GetCPUParticleBuffer(int index)
{
    if (index < 0 || size_t(index) >= m_Buffers.size())
        return nullptr;
    return m_Buffers[size_t(index)];
}

int ParticleManager::GetBufferOwner(int index) const
{
    // An unknown index gives the same answer as a free pool.
    if (index < 0 || size_t(index) >= m_Owners.size())
        return -1;
    return m_Owners[size_t(index)];
}

CPUParticleResource* ParticleManager::GetCPUParticleResource(unsigned particleCount)
{
    // Capacities ascend, so the first match is the smallest tier that fits.
    for (CPUParticleResource& tier : m_Tiers)
        if (tier.GetCapacity() > particleCount)
            return &tier;
    return nullptr;
}

GPUParticleResource* ParticleManager::GetGPUParticleResource()
{
    return m_GPUResources.empty() ? nullptr : m_GPUResources.front();
}
}
