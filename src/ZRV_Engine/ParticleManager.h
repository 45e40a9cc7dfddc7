#pragma once

#include "ZRV_Engine/CPUParticleResource.h"

#include <vector>

struct ID3D11Device;

namespace ZRV_Engine
{
class RenderEmitter;
}

namespace ZRV_CORE
{
class CPUParticleBuffer;
class GPUParticleResource;

// Particle pools per emitter and the shared instance buffers.
class ParticleManager
{
public:
    static constexpr unsigned k_TierCount = 4;
    static constexpr unsigned k_TierCapacities[k_TierCount] = {500, 5000, 50000, 500000};

    void Create(ID3D11Device* device);
    void Destroy();
    void CreateCPUParticleResource(ZRV_Engine::RenderEmitter* emitter);
    // Frees the emitter's pool for the next emitter that fits in it.
    void ReleaseCPUParticleResource(ZRV_Engine::RenderEmitter* emitter);
    // Live particles written for the emitter, -1 without a pool.
    int UpdateInstanceBuffer(ZRV_Engine::RenderEmitter* emitter);
    CPUParticleBuffer* GetCPUParticleBuffer(int index);
    CPUParticleResource* GetCPUParticleResource(unsigned particleCount);
    GPUParticleResource* GetGPUParticleResource();
    // The pools made so far, free ones included.
    size_t GetCPUParticleBufferCount() const { return m_Buffers.size(); }
    // -1 when the pool is free for reuse.
    int GetBufferOwner(int index) const;

private:
    bool FindUnusedParticleResource(ZRV_Engine::RenderEmitter* emitter);
    void CreateCPUResources(ID3D11Device* device);
    void CreateGPUParticles(ID3D11Device* device);
    void FreeBuffer(int index);

    std::vector<GPUParticleResource*> m_GPUResources;
    std::vector<CPUParticleBuffer*> m_Buffers;
    std::vector<int> m_Owners;
    CPUParticleResource m_Tiers[k_TierCount];
};
}
