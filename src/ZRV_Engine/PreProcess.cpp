/*
 * Advances the GPU particles by one compute dispatch when asked; the pass's ordinary Render does
 * nothing. A step reads the particles through view A, writes them through unordered-access view B
 * and then swaps the resource. The managers must be set beforehand.
 */
#include "ZRV_Engine/PreProcess.h"

#include "D3D11/D3D11.h"
#include "ZRV_Engine/GPUParticleResource.h"
#include "ZRV_Engine/ParticleManager.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderEmitter.h"
#include "ZRV_Engine/ShaderBufferLayouts.h"
#include "ZRV_Engine/ShaderManager.h"

namespace ZRV_CORE
{
void PreProcess::Render()
{
}

void PreProcess::UpdateGPUParticles(ID3D11DeviceContext* context)
{
    RenderManagers& m = *m_Managers;
    std::vector<ZRV_Engine::RenderEmitter>& emitters = m.DataManager->GetEmitterData();
    GPUParticleResource* particles = m.ParticleManager->GetGPUParticleResource();
    if (emitters.empty() || !particles)
        return;
    // Parameters, times and values come from the first emitter alone; the others have no influence
    // on the step.
    const ZRV_Engine::RenderEmitter& first = emitters.front();
    m.ShaderManager->BindShader(context, QuirnelShader);
    m.ShaderManager->CSBindShaderResource(context, 0, 1, particles->GetViewA());
    m.ShaderManager->CSSetUnorderedAccessView(context, 0, 1, particles->GetUAVB());
    ParticleUpdateBufferLayout update;
    update.GpuParameters = first.GetGpuParameters();
    update.DeltaTime = first.GetDeltaTime();
    update.CurrentTime = first.GetCurrentTime();
    for (int i = 0; i < 4; ++i)
        update.GpuValues[i] = first.GetGpuValues()[i];
    m.ShaderManager->WriteBuffer(context, ParticleUpdateBuffer, &update, sizeof update);
    m.ShaderManager->CSBindConstBuffer(context, 0, 1, ParticleUpdateBuffer);
    m.ShaderManager->Dispatch(context, 390, 1, 1);
    // Both slots are emptied before the swap because Direct3D 11 does not allow a resource to be
    // bound for reading and writing at once.
    m.ShaderManager->CSBindShaderResource(context, 0, 1, nullptr);
    m.ShaderManager->CSSetUnorderedAccessView(context, 0, 1, nullptr);
    particles->Swap();
}
}
