/*
 * Draws the emitters that are not GPU emitters, for one render type, into one target.
 * ProcessCPUParticleEmitters sorts them into world and billboard groups, RenderCPUParticles binds
 * what a group shares and splits it by blend type, and RenderCPUEmitter uploads and draws them one
 * by one. Buffers belong to a tier picked by particle count, so emitters can share one; each is
 * therefore updated, copied and drawn before the next is touched.
 */
#include "ZRV_Engine/CPUParticleRenderer.h"

#include "D3D11/D3D11.h"
#include "ZRV_Engine/BlendStateManager.h"
#include "ZRV_Engine/Camera.h"
#include "ZRV_Engine/CPUParticleResource.h"
#include "ZRV_Engine/DepthTextureManager.h"
#include "ZRV_Engine/ParticleManager.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderEmitter.h"
#include "ZRV_Engine/RenderManagers.h"
#include "ZRV_Engine/RenderTargetManager.h"
#include "ZRV_Engine/SamplerStateManager.h"
#include "ZRV_Engine/ShaderBufferLayouts.h"
#include "ZRV_Engine/ShaderManager.h"
#include "ZRV_Engine/TextureResourceView.h"

#include <cstring>

namespace ZRV_CORE
{
void CPUParticleRenderer::ProcessCPUParticleEmitters(ID3D11DeviceContext* context, RenderManagers* managers,
                                                     int renderType, TextureTargetsEnum target)
{
    // The lists point into the data manager's storage, so no emitter may be added or removed until
    // both groups are drawn. Mesh types other than 0 and 1 land in neither list.
    EmitterList billboards, world;
    for (ZRV_Engine::RenderEmitter& emitter : managers->DataManager->GetEmitterData())
    {
        if (emitter.GetIsGpuEmitter() || emitter.GetEmitterRenderType() != renderType)
            continue;
        if (emitter.GetEmitterMeshType() == 0)
            world.push_back(&emitter);
        else if (emitter.GetEmitterMeshType() == 1)
            billboards.push_back(&emitter);
    }
    RenderCPUParticles(context, managers, billboards, CPUParticleRenderBillBoardShader, target);
    RenderCPUParticles(context, managers, world, CPUParticleRenderWorldShader, target);
}

void CPUParticleRenderer::RenderCPUParticles(ID3D11DeviceContext* context, RenderManagers* managers,
                                             EmitterList list, ShaderNameEnum slot, TextureTargetsEnum target)
{
    // Returning before the target is set leaves the context untouched by an empty group.
    if (list.empty())
        return;
    RenderManagers& m = *managers;
    m.TargetManager->SetRenderTarget(context, target);
    m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_LinearWrap);
    m.ShaderManager->BindShader(context, slot);
    const MatrixBufferLayout matrices = {
        {m.Camera->GetViewMatrix(), m.DataManager->GetProjectionMatrix(), m.Camera->GetViewInvMatrix()}};
    // Written once per group, because its emitters share the camera and projection.
    m.ShaderManager->WriteBuffer(context, MatrixBuffer, &matrices, sizeof(matrices));
    m.ShaderManager->VSBindConstBuffer(context, 0, 1, MatrixBuffer);

    // Alpha emitters are drawn before additive ones, and within each list they keep storage order,
    // with no sorting by distance. Blend types other than 1 and 2 are not drawn.
    EmitterList alpha, additive;
    for (ZRV_Engine::RenderEmitter* emitter : list)
    {
        if (emitter->GetEmitterBlendType() == 1)
            alpha.push_back(emitter);
        else if (emitter->GetEmitterBlendType() == 2)
            additive.push_back(emitter);
    }
    RenderCPUEmitter(context, managers, alpha, bs_Alpha);
    RenderCPUEmitter(context, managers, additive, bs_Additive);
    // Releases the slots the emitters used. The depth texture matters most: D3D11 does not allow a
    // resource to be shader input and writable output at once, so a later pass could not bind it
    // for depth writes.
    m.ShaderManager->VSBindShaderResource(context, 0, 1, nullptr);
    m.ShaderManager->PSBindShaderResource(context, 0, 1, nullptr);
    m.ShaderManager->PSBindShaderResource(context, 1, 1, nullptr);
}

void CPUParticleRenderer::RenderCPUEmitter(ID3D11DeviceContext* context, RenderManagers* managers,
                                           const EmitterList& list, BlendStateEnum blend)
{
    RenderManagers& m = *managers;
    // Bound even when the list is empty, so a group that is drawn ends with additive blending set.
    m.BlendManager->SetBlendState(context, blend);
    for (ZRV_Engine::RenderEmitter* emitter : list)
    {
        CPUParticleResource* tier = m.ParticleManager->GetCPUParticleResource(emitter->GetParticleCount());
        if (!tier || !tier->GetInstanceBuffer() || !tier->GetIndexBuffer())
            continue;
        // Resolved ahead of the instance update, so an emitter without a texture skips that work.
        ID3D11ShaderResourceView* texture = TextureResourceView(m.ResourceManager, emitter->GetMaterial2D().TextureName);
        if (!texture)
            continue;
        // The count sizes both the copy and the draw below, and an emitter with nothing to show
        // stops here.
        const int count = m.ParticleManager->UpdateInstanceBuffer(emitter);
        if (count < 1)
            continue;
        ID3D11ShaderResourceView* instances = tier->GetView();
        m.ShaderManager->VSBindShaderResource(context, 0, 1, instances);
        ID3D11ShaderResourceView* depth = m.DepthTextureManager->GetDepthShaderResourceView(SceneDepth);
        m.ShaderManager->PSBindShaderResource(context, 0, 1, depth);
        m.ShaderManager->PSBindShaderResource(context, 1, 1, texture);

        D3D11_MAPPED_SUBRESOURCE mapped;
        // Discarding hands back fresh memory, so draws already queued from this buffer keep their
        // data. The old contents are gone, which is why the copy starts at record 0 and the draw
        // covers just the copied records.
        if (FAILED(context->Map(tier->GetInstanceBuffer(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
            continue;
        std::memcpy(mapped.pData, tier->GetStaging(), size_t(count) * CPUParticleResource::k_RecordSize);
        context->Unmap(tier->GetInstanceBuffer(), 0);

        // The draw has no input layout or vertex buffer; the vertex shader gets the particle
        // records through the view in slot 0.
        context->IASetInputLayout(nullptr);
        ID3D11Buffer* none = nullptr;
        const UINT zero = 0;
        context->IASetVertexBuffers(0, 1, &none, &zero, &zero);
        context->IASetIndexBuffer(tier->GetIndexBuffer(), DXGI_FORMAT_R32_UINT, 0);
        context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        // Six indices make two triangles per particle, so 100 particles draw 600 indices in one
        // plain, non-instanced call.
        context->DrawIndexed(UINT(count) * 6, 0, 0);
    }
}
}
