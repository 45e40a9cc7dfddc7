#pragma once

struct ID3D11Device;

namespace ZRV_Engine
{
class RenderEmitter;
}

namespace ZRV_CORE
{
class CPUParticleBuffer;
class CPUParticleResource;
class GPUParticleResource;

// Particle pools per emitter and the shared instance buffers.
class ParticleManager
{
public:
    void Create(ID3D11Device* device);
    void Destroy();
    void CreateCPUParticleResource(ZRV_Engine::RenderEmitter* emitter);
    // Live particles written for the emitter, -1 without a pool.
    int UpdateInstanceBuffer(ZRV_Engine::RenderEmitter* emitter);
    CPUParticleBuffer* GetCPUParticleBuffer(int index);
    CPUParticleResource* GetCPUParticleResource(unsigned particleCount);
    GPUParticleResource* GetGPUParticleResource();
};
}
