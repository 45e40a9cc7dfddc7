/*
 * Draws one full-screen triangle into the back buffer, with its source picked by the configured
 * render mode. Mode 0 passes the scene to a full-screen effect, which does its own drawing; modes
 * 1 to 4 show a G-buffer target, the scene depth or the occlusion target through a copy shader.
 * Any other mode returns without drawing.
 */
#include "ZRV_Engine/FinalPresentProcess.h"

#include "ZRV_Engine/BlendStateManager.h"
#include "ZRV_Engine/Camera.h"
#include "ZRV_Engine/DepthStateManager.h"
#include "ZRV_Engine/DepthTextureManager.h"
#include "ZRV_Engine/Filters.h"
#include "ZRV_Engine/RasterizerManager.h"
#include "ZRV_Engine/RenderTargetManager.h"
#include "ZRV_Engine/SamplerStateManager.h"
#include "ZRV_Engine/ShaderManager.h"

namespace ZRV_CORE
{
void FinalPresentProcess::Render()
{
    ID3D11DeviceContext* context = GetContext();
    RenderManagers& m = *m_Managers;
    m.TargetManager->SetRenderTarget(context, BackBufferTarget);
    m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_PointWrap);
    m.BlendManager->SetBlendState(context, bs_Opaque);
    m.DepthStateManager->SetDepthState(context, ds_DepthOff);
    // The full-screen triangle is a back face under the culling that the G-buffer
    // pass and the interface drawing leave behind.
    m.RasterizerManager->SetRasterizerState(context, rs_CullNone);
    Filters::BindNoGeometry(context);

    ID3D11ShaderResourceView* source = nullptr;
    ShaderNameEnum shader = FullScreenCopyShader;
    switch (m_Config->RenderMode)
    {
    case 0:
        // The effect binds its own sampler, shader and alpha blending in place of the opaque state
        // set above, and issues its own draw, so the copy below must be skipped.
        Filters::ShaderToyTest(context, SceneTarget, BackBufferTarget, m_Managers, m.Camera->GetShaderToyData(),
                               m.Camera->GetCurrentShaderToyData());
        return;
    case 1:
        source = m.TargetManager->GetShaderResourceView(GBufferATarget);
        break;
    case 2:
        source = m.TargetManager->GetShaderResourceView(GBufferBTarget);
        break;
    case 3:
        source = m.DepthTextureManager->GetDepthShaderResourceView(SceneDepth);
        // The depth view has only a red channel, so it is shown through a separate shader.
        shader = FullScreenCopyDepthShader;
        break;
    case 4:
        source = m.TargetManager->GetShaderResourceView(OcclusionTarget);
        break;
    default:
        return;
    }
    m.ShaderManager->PSBindShaderResource(context, 0, 1, source);
    m.ShaderManager->BindShader(context, shader);
    // The full-screen triangle comes from the vertex index alone.
    context->IASetInputLayout(NULL);
    context->Draw(3, 0);
    // The G-buffer targets are written again next frame and cannot be shader inputs at that time.
    m.ShaderManager->UnbindShaderResource(context, 1);
}
}
