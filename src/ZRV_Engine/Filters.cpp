/*
 * Draws full-screen passes that read one render target and write another, each as a single
 * triangle without vertex data. Copies and blurs share one step that sets its own target, sampler,
 * blend, depth and shader state, and the longer blur chains such steps over two work targets. The
 * numbered effects set up their state separately and advance one clock shared by all callers. The
 * shared step does not set a rasterizer state itself, so its callers need one that does not cull
 * the triangle.
 */
#include "ZRV_Engine/Filters.h"

#include "ZRV_Engine/BlendStateManager.h"
#include "ZRV_Engine/DepthStateManager.h"
#include "ZRV_Engine/RasterizerManager.h"
#include "ZRV_Engine/RenderTargetManager.h"
#include "ZRV_Engine/SamplerStateManager.h"
#include "ZRV_Engine/ShaderBufferLayouts.h"
#include "ZRV_Engine/ShaderManager.h"

namespace ZRV_CORE
{
void Filters::BindNoGeometry(ID3D11DeviceContext* context)
{
    ID3D11Buffer* none = nullptr;
    const UINT zero = 0;
    // The call wants pointers to a stride and an offset even for a null buffer, so one zero serves
    // as both.
    context->IASetVertexBuffers(0, 1, &none, &zero, &zero);
    context->IASetIndexBuffer(NULL, DXGI_FORMAT_R32_UINT, 0);
    context->IASetInputLayout(NULL);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
}

void Filters::FullScreenStep(ID3D11DeviceContext* context, TextureTargetsEnum source, TextureTargetsEnum destination,
                             RenderManagers* managers, int shader, float texelCount)
{
    RenderTargetManager* targets = managers->TargetManager;
    ShaderManager* shaders = managers->ShaderManager;
    // The target is bound before the source view. In a chain the source is often still bound as
    // the previous step's target, and Direct3D 11 binds null in place of a view whose resource is
    // a current output.
    targets->SetRenderTarget(context, destination);
    managers->SamplerManager->PSSetSamplerState(context, 0, 1, ss_LinearClamp);
    managers->BlendManager->SetBlendState(context, bs_Opaque);
    managers->DepthStateManager->SetDepthState(context, ds_DepthOff);
    BindNoGeometry(context);
    shaders->PSBindShaderResource(context, 0, 1, targets->GetShaderResourceView(source));
    shaders->BindShader(context, ShaderNameEnum(shader));
    // The layout of the copy slot serves the quad; the triangle needs none.
    context->IASetInputLayout(NULL);
    if (shader != FullScreenCopyShader)
    {
        // The three zeros pad the record to 16 bytes, the unit in which constant buffers are
        // sized.
        const BlurBufferLayout blur = {texelCount, {0.0f, 0.0f, 0.0f}};
        shaders->VSBindConstBuffer(context, 0, 1, BlurBuffer);
        shaders->WriteBuffer(context, BlurBuffer, &blur, sizeof(blur));
    }
    context->Draw(3, 0);
    // Frees the source so that the next step can write to it, as the blur does with its work
    // targets.
    shaders->UnbindShaderResource(context, 1);
}

void Filters::ScaleTo(ID3D11DeviceContext* context, TextureTargetsEnum source, TextureTargetsEnum destination,
                      RenderManagers* managers)
{
    // The 0 is not uploaded, since FullScreenStep fills the blur buffer only for other shaders.
    FullScreenStep(context, source, destination, managers, FullScreenCopyShader, 0.0f);
}

void Filters::VerticalBlur(ID3D11DeviceContext* context, TextureTargetsEnum source, TextureTargetsEnum destination,
                           RenderManagers* managers, float texelCount)
{
    FullScreenStep(context, source, destination, managers, BlurVShader, texelCount);
}

void Filters::HorizontalBlur(ID3D11DeviceContext* context, TextureTargetsEnum source, TextureTargetsEnum destination,
                             RenderManagers* managers, float texelCount)
{
    FullScreenStep(context, source, destination, managers, BlurHShader, texelCount);
}

void Filters::Blur(ID3D11DeviceContext* context, TextureTargetsEnum source, TextureTargetsEnum workA,
                   TextureTargetsEnum workB, TextureTargetsEnum destination, RenderManagers* managers)
{
    Blur(context, source, workA, workB, destination, managers, 1);
}

void Filters::Blur(ID3D11DeviceContext* context, TextureTargetsEnum source, TextureTargetsEnum workA,
                   TextureTargetsEnum workB, TextureTargetsEnum destination, RenderManagers* managers, int count)
{
    RenderTargetManager* targets = managers->TargetManager;
    ScaleTo(context, source, workA, managers);
    // Each pair goes from workA to workB and back, so the result always ends in workA; the two
    // must be different targets. A count of 2 makes six draws with the copies, and a count of 0
    // leaves just the two copies.
    for (int i = 0; i < count; ++i)
    {
        VerticalBlur(context, workA, workB, managers, targets->GetTextureHeight(workA));
        HorizontalBlur(context, workB, workA, managers, targets->GetTextureWidth(workB));
    }
    ScaleTo(context, workA, destination, managers);
}

void Filters::ShaderToyTest(ID3D11DeviceContext* context, TextureTargetsEnum source, TextureTargetsEnum destination,
                            RenderManagers* managers, Vector4 data, int index)
{
    RenderTargetManager* targets = managers->TargetManager;
    ShaderManager* shaders = managers->ShaderManager;
    // The index comes from game data: one outside the table draws as effect 0.
    if (index < 0 || index >= k_ShaderToyCount)
        index = 0;
    shaders->UnbindShaderResource(context, 1);
    targets->SetRenderTarget(context, destination);
    managers->SamplerManager->PSSetSamplerState(context, 0, 1, ss_PointWrap);
    managers->BlendManager->SetBlendState(context, bs_Alpha);
    managers->DepthStateManager->SetDepthState(context, ds_DepthOff);
    BindNoGeometry(context);
    managers->RasterizerManager->SetRasterizerState(context, rs_CullNone);
    shaders->PSBindShaderResource(context, 0, 1, targets->GetShaderResourceView(source));
    // The effects take consecutive shader values, so index 3 binds ShaderToyTestShader + 3.
    shaders->BindShader(context, ShaderNameEnum(ShaderToyTestShader + index));
    // Effect 0 receives 1 in place of an x of exactly 0, also when an index outside the table was
    // mapped to it; the other effects get the 0 unchanged.
    if (index == 0 && data.x == 0.0f)
        data.x = 1.0f;
    // The clock moves before the upload, so after a reset a step of 0.5 draws at 0.5, not at 0.
    // Two calls in one frame advance it twice.
    s_ShaderToyClock += data.w;
    const ShaderToyBufferLayout values = {s_ShaderToyClock, {data.x, data.y, data.z, data.w}, {0.0f, 0.0f, 0.0f}};
    shaders->VSBindConstBuffer(context, 0, 1, ShaderToyBuffer);
    shaders->WriteBuffer(context, ShaderToyBuffer, &values, sizeof(values));
    context->Draw(3, 0);
    shaders->UnbindShaderResource(context, 1);
}
}
