#include "ZRV_Engine/ParticleManager.h"

// Stand-in: no pools or instance buffers until particles are drawn.
namespace ZRV_CORE
{
void ParticleManager::Create(ID3D11Device*) {}
void ParticleManager::Destroy() {}
void ParticleManager::CreateCPUParticleResource(ZRV_Engine::RenderEmitter*) {}
int ParticleManager::UpdateInstanceBuffer(ZRV_Engine::RenderEmitter*) { return -1; }
CPUParticleBuffer* ParticleManager::GetCPUParticleBuffer(int) { return nullptr; }
CPUParticleResource* ParticleManager::GetCPUParticleResource(unsigned) { return nullptr; }
GPUParticleResource* ParticleManager::GetGPUParticleResource() { return nullptr; }
}
