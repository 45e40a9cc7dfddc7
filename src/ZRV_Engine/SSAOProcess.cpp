/*
 * Produces the ambient occlusion map in two passes: RenderOcclusion draws from scene depth,
 * normals and noise into ScratchTargetA, and BlurOcclusion smooths that into OcclusionTarget.
 * Scene depth and GBufferBTarget have to be filled beforehand. The member structs are refilled
 * before each draw and carry nothing from one frame to the next. SSAOKernelBuffer is bound but not
 * written in this class, so its content must already be in place.
 */
#include "ZRV_Engine/SSAOProcess.h"

#include "ZRV_Engine/BlendStateManager.h"
#include "ZRV_Engine/Camera.h"
#include "ZRV_Engine/DepthStateManager.h"
#include "ZRV_Engine/DepthTextureManager.h"
#include "ZRV_Engine/Filters.h"
#include "ZRV_Engine/Model.h"
#include "ZRV_Engine/RasterizerManager.h"
#include "ZRV_Engine/RenderPassTimer.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderSavings.h"
#include "ZRV_Engine/RenderTargetManager.h"
#include "ZRV_Engine/ResourceManager.h"
#include "ZRV_Engine/SamplerStateManager.h"
#include "ZRV_Engine/ShaderManager.h"
#include "ZRV_Engine/TextureResource.h"

namespace ZRV_CORE
{
using namespace ZRV_Engine;

void SSAOProcess::Render()
{
    ID3D11DeviceContext* context = GetContext();
    RenderManagers& m = *m_Managers;
    if (m_Config->SSAOEnable && m_Config->LightingEnable)
    {
        // Without a directional light nothing reads the map: it keeps its content.
        if (m.DataManager->GetDirLightData().empty())
            return;
        RenderOcclusion(context);
        RenderPassTimer::Mark("SSAO blur");
        BlurOcclusion(context);
        return;
    }
    m.TargetManager->ClearRenderTarget(context, OcclusionTarget, 1.0f, 1.0f, 1.0f, 1.0f);
}

void SSAOProcess::RenderOcclusion(ID3D11DeviceContext* context)
{
    RenderManagers& m = *m_Managers;
    m.TargetManager->SetRenderTarget(context, ScratchTargetA);
    m.RasterizerManager->SetRasterizerState(context, rs_CullBack);
    // Wrap addressing lets the small noise texture repeat across the screen.
    m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_PointWrap);
    m.SamplerManager->PSSetSamplerState(context, 1, 1, ss_PointClamp);
    m.BlendManager->SetBlendState(context, bs_Opaque);
    m.DepthStateManager->SetDepthState(context, ds_DepthOff);
    const Model* quad = m.ResourceManager->GetModel(PremadeBillboard);
    if (!quad || !quad->GetMesh())
        return;
    quad->Render(context);

    TextureResource* noise = m.ResourceManager->GetTexture(PremadeNoise);
    m.ShaderManager->PSBindShaderResource(context, 0, 1, m.DepthTextureManager->GetDepthShaderResourceView(SceneDepth));
    // A null view leaves the slot empty, and D3D11 shaders read zero from an empty slot.
    m.ShaderManager->PSBindShaderResource(context, 1, 1, noise ? noise->GetShaderResourceView() : nullptr);
    m.ShaderManager->PSBindShaderResource(context, 2, 1, m.TargetManager->GetShaderResourceView(GBufferBTarget));
    m.ShaderManager->VSBindConstBuffer(context, 0, 1, MatrixBuffer);
    m.ShaderManager->PSBindConstBuffer(context, 0, 1, DepthParamsBuffer);
    m.ShaderManager->PSBindConstBuffer(context, 1, 1, SSAOKernelBuffer);
    m.ShaderManager->PSBindConstBuffer(context, 2, 1, SSAOBuffer);
    // Pixels without geometry are white (no occlusion) either way: cleared at
    // once, the shader then leaves them unwritten. It is written out for the
    // kernel size the game uses; any other takes the plain shader.
    const bool geometryOnly =
        RenderSavings::IsEnabled() && RenderDirectionalLight::GetSSAOKernelSize() == k_GeometryKernelSize;
    if (geometryOnly)
    {
        const FLOAT white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        context->ClearRenderTargetView(m.TargetManager->GetRenderTargetView(ScratchTargetA), white);
    }
    // Kernel size 16 with savings enabled takes the geometry shader over the cleared target; size
    // 32, or savings disabled, takes the plain shader without a clear.
    m.ShaderManager->BindShader(context, geometryOnly ? SSAOGeometryShader : SSAOShader);

    const Matrix4& projection = m.DataManager->GetProjectionMatrix();
    // The sprite passes fill this same buffer with world, view and projection. Here it holds
    // inverse projection, view and inverse view, so a pass that uses MatrixBuffer must write its
    // own content first.
    m_Matrices.Matrices[0] = m.DataManager->GetInvProjectionMatrix();
    m_Matrices.Matrices[1] = m.Camera->GetViewMatrix();
    m_Matrices.Matrices[2] = m.Camera->GetViewInvMatrix();
    m.ShaderManager->WriteBuffer(context, MatrixBuffer, &m_Matrices, sizeof m_Matrices);
    m_DepthParams.Projection10 = projection.Elements[10];
    m_DepthParams.Projection11 = projection.Elements[11];
    m.ShaderManager->WriteBuffer(context, DepthParamsBuffer, &m_DepthParams, sizeof m_DepthParams);
    // The 4 x 4 noise repeats once every 4 pixels.
    m_SSAO.NoiseScale = Vector2(m_Config->ScreenWidth * 0.25f, m_Config->ScreenHeight * 0.25f);
    // Power, radius and kernel size are read anew for each draw, so a changed setting shows in the
    // next one.
    m_SSAO.Power = RenderDirectionalLight::GetSSAOPower();
    m_SSAO.Radius = RenderDirectionalLight::GetSSAORadius();
    m_SSAO.KernelSize = RenderDirectionalLight::GetSSAOKernelSize();
    m_SSAO.Projection = projection;
    m.ShaderManager->WriteBuffer(context, SSAOBuffer, &m_SSAO, sizeof m_SSAO);
    context->DrawIndexed(quad->GetIndexCount(), 0, 0);
    // Releases the scene depth as shader input, because D3D11 does not allow a resource to be read
    // and attached as a depth target at once.
    m.ShaderManager->PSBindShaderResource(context, 0, 1, nullptr);
}

void SSAOProcess::BlurOcclusion(ID3D11DeviceContext* context)
{
    RenderManagers& m = *m_Managers;
    // Switching the target first takes ScratchTargetA off the output. Bound as input while still
    // being the target, it would be replaced by null by the D3D11 runtime.
    m.TargetManager->SetRenderTarget(context, OcclusionTarget);
    // The occlusion step leaves back faces culled, and the full-screen triangle would be one.
    m.RasterizerManager->SetRasterizerState(context, rs_CullNone);
    m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_LinearWrap);
    m.BlendManager->SetBlendState(context, bs_Opaque);
    m.DepthStateManager->SetDepthState(context, ds_DepthOff);
    // No vertex data feeds the draw below, so the vertex shader has to derive the three corners
    // from the vertex index.
    Filters::BindNoGeometry(context);
    m.ShaderManager->PSBindConstBuffer(context, 0, 1, SSAOBlurBuffer);
    m.ShaderManager->PSBindShaderResource(context, 0, 1, m.TargetManager->GetShaderResourceView(ScratchTargetA));
    m_Blur.ScreenWidth = m_Config->ScreenWidth;
    m_Blur.ScreenHeight = m_Config->ScreenHeight;
    m.ShaderManager->WriteBuffer(context, SSAOBlurBuffer, &m_Blur, sizeof m_Blur);
    // Both variants get the same input texture and constants, so the switch needs no other change
    // here.
    m.ShaderManager->BindShader(context, RenderSavings::IsEnabled() ? SSAOBlurCornersShader : SSAOBlurShader);
    // The full-screen triangle needs no input layout.
    context->IASetInputLayout(nullptr);
    context->Draw(3, 0);
    // Frees ScratchTargetA for later passes that render into it, such as depth of field and bloom.
    m.ShaderManager->PSBindShaderResource(context, 0, 1, nullptr);
}
}
