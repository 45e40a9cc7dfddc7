/*
 * Finishes the lit frame: it blurs the glow map, adds the blurred and the sharp glow to the
 * lighting target, and copies the result to the scene target. The glow part is skipped when glow
 * is off, or when savings are on and a scan of the scene data finds no source of glow. The savings
 * switch also chooses one combined draw over two, and a resource copy over a full-screen draw. The
 * steps share one device context: AddGlowAtOnce and CombineLighting set the states they need,
 * while RenderBlurredGlowMap relies on those RenderGlow has set.
 */
#include "ZRV_Engine/GlowProcess.h"

#include "ZRV_Engine/BlendStateManager.h"
#include "ZRV_Engine/CPUParticleRenderer.h"
#include "ZRV_Engine/DepthStateManager.h"
#include "ZRV_Engine/Filters.h"
#include "ZRV_Engine/ProcessManager.h"
#include "ZRV_Engine/RenderAnimationModel.h"
#include "ZRV_Engine/RasterizerManager.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderSavings.h"
#include "ZRV_Engine/RenderSystem.h"
#include "ZRV_Engine/RenderTargetManager.h"
#include "ZRV_Engine/RenderTextureTarget.h"
#include "ZRV_Engine/SamplerStateManager.h"
#include "ZRV_Engine/ShaderManager.h"

namespace ZRV_CORE
{
void GlowProcess::Render()
{
    ID3D11DeviceContext* context = GetContext();
    // The full-screen triangle is a back face under the culling the G-buffer pass
    // leaves when lighting is off; culled, the copy would keep the previous frame.
    m_Managers->RasterizerManager->SetRasterizerState(context, rs_CullNone);
    // A glow map that nothing wrote holds the G-buffer's clear, which adds nothing.
    if (m_Config->GlowEnable && (!ZRV_Engine::RenderSavings::IsEnabled() || AnythingGlows()))
        RenderGlow(context);
    CombineLighting(context);
}

void GlowProcess::RenderGlow(ID3D11DeviceContext* context)
{
    RenderManagers& m = *m_Managers;
    // The particles must be in the glow map before it is scaled down, or they would miss the blur.
    ProcessCPUParticleEmitters(context);
    Filters::ScaleTo(context, GlowTarget, HalfTarget0, m_Managers);
    // The two half targets take turns as source and destination, because a texture cannot be read
    // while it is being rendered to. The result ends up in HalfTarget0, which both paths below
    // read.
    Filters::VerticalBlur(context, HalfTarget0, HalfTarget1, m_Managers, m.TargetManager->GetTextureHeight(HalfTarget0));
    Filters::HorizontalBlur(context, HalfTarget1, HalfTarget0, m_Managers, m.TargetManager->GetTextureWidth(HalfTarget1));
    if (ZRV_Engine::RenderSavings::IsEnabled())
    {
        AddGlowAtOnce(context);
        return;
    }
    // Here the scaling is a pass of its own, into the target that RenderBlurredGlowMap reads;
    // AddGlowAtOnce leaves it to the linear sampler.
    Filters::ScaleTo(context, HalfTarget0, ScratchTargetA, m_Managers);

    m.TargetManager->SetRenderTarget(context, LightingTarget);
    m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_PointClamp);
    m.DepthStateManager->SetDepthState(context, ds_DepthOff);
    m.BlendManager->SetBlendState(context, bs_Additive);
    Filters::BindNoGeometry(context);
    RenderBlurredGlowMap(context);
    // The second draw adds the sharp glow. It reuses the shader and the empty input layout that
    // RenderBlurredGlowMap left bound, so only the texture changes.
    m.ShaderManager->PSBindShaderResource(context, 0, 1, m.TargetManager->GetShaderResourceView(GlowTarget));
    context->Draw(3, 0);
    // Clears the slot so that the glow map is no longer bound as an input when a later pass writes
    // to it.
    m.ShaderManager->PSBindShaderResource(context, 0, 1, nullptr);
}

bool GlowProcess::AnythingGlows() const
{
    // Without that pass the scene data cannot tell what the glow map holds, so the glow is kept.
    if (!RenderSystem::GetProcessManager()->GetActive(pn_GBufferProcess))
        return true;
    // The scan makes no visibility test of its own, so the answer can be true when nothing glowing
    // reaches the screen.
    RenderDataManager& data = *m_Managers->DataManager;
    auto emissive = [](const ZRV_Engine::RenderModel3D& model) {
        for (const ZRV_Engine::Material3D* material : model.GetMaterialData())
        {
            if (!material)
                continue;
            // The product is tested, not the colour alone: a colour of (1, 0, 0) at intensity 0
            // gives black and does not count.
            const Vector3 glow = material->Emissive * material->EmissiveIntensity;
            if (glow.x != 0.0f || glow.y != 0.0f || glow.z != 0.0f)
                return true;
        }
        return false;
    };
    for (const ZRV_Engine::RenderModel3D& model : data.GetModel3DData())
        if (emissive(model))
            return true;
    for (const ZRV_Engine::RenderAnimationModel& model : data.GetAnimationModelData())
        if (emissive(model))
            return true;
    for (ZRV_Engine::RenderEmitter& emitter : data.GetEmitterData())
        if (emitter.GetEmitterRenderType() == k_EmissiveParticles)
            return true;
    return false;
}

// Expects the finished blur in HalfTarget0. The linear sampler smooths the half-size map while it
// is stretched over the target, which replaces the separate scaling pass.
void GlowProcess::AddGlowAtOnce(ID3D11DeviceContext* context)
{
    RenderManagers& m = *m_Managers;
    m.TargetManager->SetRenderTarget(context, LightingTarget);
    m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_LinearClamp);
    m.DepthStateManager->SetDepthState(context, ds_DepthOff);
    m.BlendManager->SetBlendState(context, bs_Additive);
    Filters::BindNoGeometry(context);
    m.ShaderManager->PSBindShaderResource(context, 0, 1, m.TargetManager->GetShaderResourceView(HalfTarget0));
    m.ShaderManager->PSBindShaderResource(context, 1, 1, m.TargetManager->GetShaderResourceView(GlowTarget));
    m.ShaderManager->BindShader(context, GlowCombineShader);
    context->IASetInputLayout(nullptr);
    context->Draw(3, 0);
    m.ShaderManager->PSBindShaderResource(context, 0, 1, nullptr);
    m.ShaderManager->PSBindShaderResource(context, 1, 1, nullptr);
    // Puts back the point sampler, which the path with two draws also leaves in slot 0.
    m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_PointClamp);
}

// The target, sampler, additive blending and depth state must be set before the call.
void GlowProcess::RenderBlurredGlowMap(ID3D11DeviceContext* context)
{
    m_Managers->ShaderManager->PSBindShaderResource(context, 0, 1,
                                                    m_Managers->TargetManager->GetShaderResourceView(ScratchTargetA));
    m_Managers->ShaderManager->BindShader(context, FullScreenCopyShader);
    // The full-screen triangle needs no input layout.
    context->IASetInputLayout(nullptr);
    context->Draw(3, 0);
}

void GlowProcess::CombineLighting(ID3D11DeviceContext* context)
{
    RenderManagers& m = *m_Managers;
    // This also takes LightingTarget off the output, so that it can be read below. Target and
    // states are set before the path is chosen, so they are the same after a copy as after a draw.
    m.TargetManager->SetRenderTarget(context, SceneTarget);
    m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_PointClamp);
    m.BlendManager->SetBlendState(context, bs_Opaque);
    m.DepthStateManager->SetDepthState(context, ds_DepthOff);
    Filters::BindNoGeometry(context);
    // Both targets share size and format: the texels are copied as they are, with no pass over the screen.
    if (ZRV_Engine::RenderSavings::IsEnabled() && SameLayout(LightingTarget, SceneTarget))
    {
        context->CopyResource(m.TargetManager->GetTarget(SceneTarget)->GetTexture(),
                              m.TargetManager->GetTarget(LightingTarget)->GetTexture());
        return;
    }
    m.ShaderManager->PSBindShaderResource(context, 0, 1, m.TargetManager->GetShaderResourceView(LightingTarget));
    m.ShaderManager->BindShader(context, FullScreenCopyShader);
    // The full-screen triangle needs no input layout.
    context->IASetInputLayout(nullptr);
    context->Draw(3, 0);
    m.ShaderManager->PSBindShaderResource(context, 0, 1, nullptr);
}

// CopyResource returns no result, so what it needs is tested beforehand; on false, CombineLighting
// draws instead. Two single-sampled targets of 1280 by 720 with equal format, mip count and array
// size pass.
bool GlowProcess::SameLayout(TextureTargetsEnum a, TextureTargetsEnum b) const
{
    ID3D11Texture2D* first = m_Managers->TargetManager->GetTarget(a)->GetTexture();
    ID3D11Texture2D* second = m_Managers->TargetManager->GetTarget(b)->GetTexture();
    // One texture under both names is refused too, since a resource cannot be copied onto itself.
    if (!first || !second || first == second)
        return false;
    D3D11_TEXTURE2D_DESC one{};
    D3D11_TEXTURE2D_DESC other{};
    first->GetDesc(&one);
    second->GetDesc(&other);
    return one.Width == other.Width && one.Height == other.Height && one.Format == other.Format &&
           one.MipLevels == other.MipLevels && one.ArraySize == other.ArraySize && one.SampleDesc.Count == 1 &&
           other.SampleDesc.Count == 1 && other.Usage != D3D11_USAGE_IMMUTABLE;
}

void GlowProcess::ProcessCPUParticleEmitters(ID3D11DeviceContext* context)
{
    CPUParticleRenderer::ProcessCPUParticleEmitters(context, m_Managers, k_EmissiveParticles, GlowTarget);
}
}
