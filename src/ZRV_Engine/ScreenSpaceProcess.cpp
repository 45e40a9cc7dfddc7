/*
 * Draws what lies over the lit scene: the sky, sprites in the world, optional depth of field and
 * bloom, and finally interface sprites and text, which the effects therefore leave untouched.
 * RenderModel2D is the shared path for sprites; its callers choose shader and blending, and it
 * writes the constants and draws. The billboard and texture steps put blended sprites into member
 * lists that RenderAlphaTextures draws and empties, so these steps must keep their order. The
 * lists point into the data manager's containers, which must not change in between.
 */
#include "ZRV_Engine/ScreenSpaceProcess.h"

#include "D3D11/D3D11.h"
#include "ZRV_Engine/BlendStateManager.h"
#include "ZRV_Engine/Camera.h"
#include "ZRV_Engine/DepthStateManager.h"
#include "ZRV_Engine/DepthTextureManager.h"
#include "ZRV_Engine/Filters.h"
#include "ZRV_Engine/Model.h"
#include "ZRV_Engine/RasterizerManager.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderDirectionalLight.h"
#include "ZRV_Engine/RenderTargetManager.h"
#include "ZRV_Engine/ResourceManager.h"
#include "ZRV_Engine/SamplerStateManager.h"
#include "ZRV_Engine/ShaderManager.h"
#include "ZRV_Engine/TextManager.h"
#include "ZRV_Engine/TextureResourceView.h"

#include <algorithm>
#include <cstdint>

namespace ZRV_CORE
{
using namespace ZRV_Engine;

void ScreenSpaceProcess::Render()
{
    ID3D11DeviceContext* context = GetContext();
    RenderManagers& m = *m_Managers;
    RenderSkyBox(context);

    // RenderSkyBox may return before setting anything, or leave its own states behind, so what the
    // sprites need is set here in either case.
    m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_LinearWrap);
    m.BlendManager->SetBlendState(context, bs_Alpha);
    m.TargetManager->UnbindRenderTargets(context, 8);
    m.TargetManager->SetRenderTarget(context, SceneTarget);
    m.ShaderManager->VSBindConstBuffer(context, 0, 1, MatrixBuffer);
    m.ShaderManager->PSBindConstBuffer(context, 0, 1, SpriteBuffer);

    RenderChromeaticTextures(context);
    RenderModelBillboards(context);
    RenderModelTextures(context);
    RenderAlphaTextures(context);

    // Both effects work on SceneTarget, and bloom reads what depth of field has written there.
    if (m_Config->DepthOfFieldEnable)
        RenderDOF(context);
    if (m_Config->BloomEnable)
        RenderBloom(context);

    // The effects leave other targets, shaders and constant buffers bound. SceneTarget also has to
    // be set again because bloom swaps the texture behind it.
    m.TargetManager->SetRenderTarget(context, SceneTarget);
    m.DepthStateManager->SetDepthState(context, ds_DepthOff);
    m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_LinearWrap);
    m.ShaderManager->BindShader(context, ScreenSpaceShader);
    // RenderModelUIs writes ScreenMatrixBuffer instead of MatrixBuffer, so vertex slot 0 has to
    // change with it.
    m.ShaderManager->VSBindConstBuffer(context, 0, 1, ScreenMatrixBuffer);
    m.ShaderManager->PSBindConstBuffer(context, 0, 1, SpriteBuffer);
    m.BlendManager->SetBlendState(context, bs_Alpha);

    RenderModelUIs(context);
    RenderTextObjects(context);
    m.ShaderManager->PSBindShaderResource(context, 0, 1, nullptr);
}

// Answers false when the built-in model is missing or has no mesh, so that the caller skips its
// draw. It only prepares the geometry; the caller issues DrawIndexed itself.
bool ScreenSpaceProcess::BindQuad(ID3D11DeviceContext* context, int premade)
{
    const Model* quad = m_Managers->ResourceManager->GetModel(PremadeModelsEnum(premade));
    if (!quad || !quad->GetMesh())
        return false;
    quad->Render(context);
    return true;
}

void ScreenSpaceProcess::RenderSkyBox(ID3D11DeviceContext* context)
{
    RenderManagers& m = *m_Managers;
    std::vector<RenderSkyBoxModel>& skies = m.DataManager->GetSkyBoxData();
    if (skies.empty())
        return;
    // The depth view is attached to the target's entry before SetRenderTarget, so that the bind
    // includes it and the sky can be tested against the scene.
    m.TargetManager->SetDepthStencilView(SceneTarget, m.DepthTextureManager->GetDepthStencilView(SceneDepth));
    m.TargetManager->SetRenderTarget(context, SceneTarget);
    // The camera sits inside the sphere and sees the inner side of its faces, which culling could
    // remove.
    m.RasterizerManager->SetRasterizerState(context, rs_CullNone);
    // Equality has to pass too, or sky at exactly the stored depth would be rejected.
    m.DepthStateManager->SetDepthState(context, ds_DepthLessEqual);
    m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_LinearWrap);
    m.BlendManager->SetBlendState(context, bs_Opaque);
    m.ShaderManager->BindShader(context, SkyBoxShader);
    m.ShaderManager->VSBindConstBuffer(context, 0, 1, MatrixBuffer);

    // The sphere is centred on the camera, so the viewer never gets closer to the sky. The
    // matrices are written once because all skies share them.
    m_Matrices.Matrices[0] = Matrix4::Translate(m.Camera->GetPosition());
    m_Matrices.Matrices[1] = m.Camera->GetViewMatrix();
    m_Matrices.Matrices[2] = m.DataManager->GetProjectionMatrix();
    m.ShaderManager->WriteBuffer(context, MatrixBuffer, &m_Matrices, sizeof m_Matrices);

    const Model* sphere = m.ResourceManager->GetModel(PremadeSphere);
    if (!sphere || !sphere->GetMesh())
        return;
    for (const RenderSkyBoxModel& sky : skies)
    {
        // A sky that is hidden or has no texture name is passed over, and the loop goes on with
        // the next one.
        if (!sky.GetTextureName() || !sky.GetVisible())
            continue;
        ID3D11ShaderResourceView* texture = TextureResourceView(m.ResourceManager, sky.GetTextureName());
        if (!texture)
            return;
        m.ShaderManager->PSBindShaderResource(context, 0, 1, texture);
        sphere->IASetVertexBuffer(context);
        sphere->IASetPrimitiveTopology(context);
        // The sphere is drawn without indices, hence the vertex count, unlike the indexed quads in
        // the other passes.
        context->Draw(sphere->GetVertexCount(), 0);
    }
}

// Expects the caller to have set shader, blending, depth state and target, and to have bound the
// buffer named by `matrices` at vertex slot 0. The parameter type is written with its namespace
// because inside this class the plain name means this method.
void ScreenSpaceProcess::RenderModel2D(ID3D11DeviceContext* context, const ZRV_Engine::RenderModel2D& model,
                                       ShaderBufferNameEnum matrices)
{
    RenderManagers& m = *m_Managers;
    if (!model.GetVisible())
        return;
    const Model* quad = m.ResourceManager->GetModel(PremadeBillboardHalf);
    if (!quad || !quad->GetMesh())
        return;
    // A sprite whose texture cannot be found is skipped before any constant buffer is written.
    ID3D11ShaderResourceView* texture = TextureResourceView(m.ResourceManager, model.GetTextureName());
    if (!texture)
        return;
    m.ShaderManager->PSBindShaderResource(context, 0, 1, texture);
    if (matrices == ScreenMatrixBuffer)
    {
        // Interface sprites need just a world and an orthographic matrix; no camera is involved,
        // so they stay put when it moves.
        ScreenMatrixBufferLayout screen = {model.GetWorldMatrix(), m.DataManager->GetOrthoMatrix()};
        // Interface models are flat: their z never moves them.
        screen.World.Elements[11] = 0.0f;
        m.ShaderManager->WriteBuffer(context, ScreenMatrixBuffer, &screen, sizeof screen);
    }
    else
    {
        // World, view and projection are written again for each sprite, as the world matrix
        // differs and other passes use this buffer with other content.
        m_Matrices.Matrices[0] = model.GetWorldMatrix();
        m_Matrices.Matrices[1] = m.Camera->GetViewMatrix();
        m_Matrices.Matrices[2] = m.DataManager->GetProjectionMatrix();
        m.ShaderManager->WriteBuffer(context, MatrixBuffer, &m_Matrices, sizeof m_Matrices);
    }
    // The sprite constants have the same layout for world and interface sprites, so both branches
    // share them.
    m_Sprite.UVStart = model.GetUVStart();
    m_Sprite.UVEnd = model.GetUVEnd();
    m_Sprite.Alpha = model.GetAlpha();
    m_Sprite.Color = model.GetColor();
    m.ShaderManager->WriteBuffer(context, SpriteBuffer, &m_Sprite, sizeof m_Sprite);
    quad->Render(context);
    // Six indices make the two triangles of the quad.
    context->DrawIndexed(6, 0, 0);
}

void ScreenSpaceProcess::RenderChromeaticTextures(ID3D11DeviceContext* context)
{
    RenderManagers& m = *m_Managers;
    m.ShaderManager->BindShader(context, ChromaticAbberationShader);
    m.BlendManager->SetBlendState(context, bs_Additive);
    for (const RenderModelChromeaticTexture& sprite : m.DataManager->GetModelChromaticTextureData())
        RenderModel2D(context, sprite, MatrixBuffer);
}

// Draws opaque billboards at once and puts the others aside: blend type 1 goes to the alpha list,
// 2 to the additive list, and any other value counts as opaque. Drawing the opaque ones first
// gives blended sprites a finished background to mix with.
void ScreenSpaceProcess::RenderModelBillboards(ID3D11DeviceContext* context)
{
    RenderManagers& m = *m_Managers;
    m.ShaderManager->BindShader(context, BillBoardShader);
    // RenderModelTextures sets neither depth nor rasterizer state and relies on these two, as does
    // the additive part of RenderAlphaTextures.
    m.DepthStateManager->SetDepthState(context, ds_DepthWrite);
    m.RasterizerManager->SetRasterizerState(context, rs_CullNone);
    m.BlendManager->SetBlendState(context, bs_Opaque);
    for (const RenderModelBillboard& sprite : m.DataManager->GetModelBillboardData())
    {
        if (sprite.GetBlendType() == 1)
            m_AlphaBillboards.push_back(&sprite);
        else if (sprite.GetBlendType() == 2)
            m_AdditiveBillboards.push_back(&sprite);
        else
            RenderModel2D(context, sprite, MatrixBuffer);
    }
}

// Sorts by blend type as the billboard step does, into lists of its own, because these sprites
// need WorldSpaceShader when they are drawn later.
void ScreenSpaceProcess::RenderModelTextures(ID3D11DeviceContext* context)
{
    RenderManagers& m = *m_Managers;
    m.ShaderManager->BindShader(context, WorldSpaceShader);
    m.BlendManager->SetBlendState(context, bs_Opaque);
    for (const RenderModelTexture& sprite : m.DataManager->GetModelTextureData())
    {
        if (sprite.GetBlendType() == 1)
            m_AlphaTextures.push_back(&sprite);
        else if (sprite.GetBlendType() == 2)
            m_AdditiveTextures.push_back(&sprite);
        else
            RenderModel2D(context, sprite, MatrixBuffer);
    }
}

// Draws the sprites put aside earlier, additive ones first. Sums do not depend on order, so the
// additive lists need no sorting; alpha blending does depend on it.
void ScreenSpaceProcess::RenderAlphaTextures(ID3D11DeviceContext* context)
{
    RenderManagers& m = *m_Managers;
    m.BlendManager->SetBlendState(context, bs_Additive);
    m.ShaderManager->BindShader(context, BillBoardShader);
    for (const ZRV_Engine::RenderModel2D* sprite : m_AdditiveBillboards)
        RenderModel2D(context, *sprite, MatrixBuffer);
    m.ShaderManager->BindShader(context, WorldSpaceShader);
    for (const ZRV_Engine::RenderModel2D* sprite : m_AdditiveTextures)
        RenderModel2D(context, *sprite, MatrixBuffer);

    // With depth off, the drawing order alone decides which alpha sprite covers which.
    m.DepthStateManager->SetDepthState(context, ds_DepthOff);
    // The two lists are sorted separately and drawn one after the other, so an alpha texture lands
    // over an alpha billboard whatever the comparison says about the pair.
    std::sort(m_AlphaTextures.begin(), m_AlphaTextures.end(), ZRV_Engine::RenderModel2D::SortRenderModel2D);
    std::sort(m_AlphaBillboards.begin(), m_AlphaBillboards.end(), ZRV_Engine::RenderModel2D::SortRenderModel2D);

    m.BlendManager->SetBlendState(context, bs_Alpha);
    m.ShaderManager->BindShader(context, BillBoardShader);
    for (const ZRV_Engine::RenderModel2D* sprite : m_AlphaBillboards)
        RenderModel2D(context, *sprite, MatrixBuffer);
    m.ShaderManager->BindShader(context, WorldSpaceShader);
    for (const ZRV_Engine::RenderModel2D* sprite : m_AlphaTextures)
        RenderModel2D(context, *sprite, MatrixBuffer);

    // The pointers are good for this frame only. Left in place, the sprites would be drawn again
    // next frame through stale addresses.
    m_AdditiveTextures.clear();
    m_AlphaTextures.clear();
    m_AdditiveBillboards.clear();
    m_AlphaBillboards.clear();
}

// Keeps a sharp copy of the scene in ScratchTargetB, makes a blurred one in ScratchTargetA through
// the half-size targets, and lets DOFShader write the mix of both back into SceneTarget with the
// help of the scene depth.
void ScreenSpaceProcess::RenderDOF(ID3D11DeviceContext* context)
{
    RenderManagers& m = *m_Managers;
    m.TargetManager->SetRenderTarget(context, ScratchTargetB);
    m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_PointWrap);
    m.BlendManager->SetBlendState(context, bs_Opaque);
    m.DepthStateManager->SetDepthState(context, ds_DepthOff);
    if (!BindQuad(context, PremadeBillboard))
        return;
    // The copy is needed because the last draw writes SceneTarget, which cannot be its own input.
    m.ShaderManager->PSBindShaderResource(context, 0, 1, m.TargetManager->GetShaderResourceView(SceneTarget));
    m.ShaderManager->BindShader(context, FullScreenCopyShader);
    context->DrawIndexed(6, 0, 0);
    // SceneTarget becomes the render target again below, so it must not stay bound as input.
    m.ShaderManager->PSBindShaderResource(context, 0, 1, nullptr);

    Filters::ScaleTo(context, ScratchTargetB, HalfTarget0, m_Managers);
    // Each round goes from HalfTarget0 to HalfTarget1 and back, so whatever the number of rounds,
    // the result is in HalfTarget0, where the scaling step below picks it up.
    for (int i = 0; i < 7; ++i)
    {
        Filters::VerticalBlur(context, HalfTarget0, HalfTarget1, m_Managers, m.TargetManager->GetTextureHeight(HalfTarget0));
        Filters::HorizontalBlur(context, HalfTarget1, HalfTarget0, m_Managers, m.TargetManager->GetTextureWidth(HalfTarget1));
    }
    Filters::ScaleTo(context, HalfTarget0, ScratchTargetA, m_Managers);

    // The shader samples the scene depth at slot 2, so it must not be attached as depth target
    // during this draw. Detaching it before SetRenderTarget makes the bind leave it out.
    m.TargetManager->SetDepthStencilView(SceneTarget, nullptr);
    m.TargetManager->SetRenderTarget(context, SceneTarget);
    m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_PointWrap);
    m.BlendManager->SetBlendState(context, bs_Opaque);
    m.DepthStateManager->SetDepthState(context, ds_DepthOff);
    // Bound a second time, since the filter steps in between may have replaced the geometry; the
    // states above are repeated for the same reason.
    if (!BindQuad(context, PremadeBillboard))
        return;
    m.ShaderManager->PSBindShaderResource(context, 0, 1, m.TargetManager->GetShaderResourceView(ScratchTargetA));
    m.ShaderManager->PSBindShaderResource(context, 1, 1, m.TargetManager->GetShaderResourceView(ScratchTargetB));
    m.ShaderManager->PSBindShaderResource(context, 2, 1, m.DepthTextureManager->GetDepthShaderResourceView(SceneDepth));

    const Matrix4& projection = m.DataManager->GetProjectionMatrix();
    // As in the occlusion pass, the buffer holds inverse projection, view and inverse view here,
    // not the world, view and projection of the sprites.
    m_Matrices.Matrices[0] = m.DataManager->GetInvProjectionMatrix();
    m_Matrices.Matrices[1] = m.Camera->GetViewMatrix();
    m_Matrices.Matrices[2] = m.Camera->GetViewInvMatrix();
    m.ShaderManager->WriteBuffer(context, MatrixBuffer, &m_Matrices, sizeof m_Matrices);
    // Elements 10 and 11 are the projection's depth terms, and they go into this buffer as well as
    // into DepthParamsBuffer below.
    m_DepthOfField = {m.Camera->GetDOFDist(), m.Camera->GetDOFStr(), projection.Elements[10], projection.Elements[11]};
    m.ShaderManager->WriteBuffer(context, DepthOfFieldBuffer, &m_DepthOfField, sizeof m_DepthOfField);
    const DepthParamsBufferLayout depth = {projection.Elements[10], projection.Elements[11], {0.0f, 0.0f}};
    m.ShaderManager->WriteBuffer(context, DepthParamsBuffer, &depth, sizeof depth);
    m.ShaderManager->PSBindConstBuffer(context, 0, 1, DepthOfFieldBuffer);
    m.ShaderManager->VSBindConstBuffer(context, 0, 1, MatrixBuffer);
    m.ShaderManager->PSBindConstBuffer(context, 1, 1, DepthParamsBuffer);
    m.ShaderManager->BindShader(context, DOFShader);
    context->DrawIndexed(6, 0, 0);
    // Clears slots 0 to 2, and with them the scene depth, before the depth is attached to the
    // target again.
    m.ShaderManager->UnbindShaderResource(context, 3);
    // Takes effect at the next SetRenderTarget for SceneTarget, which Render or a later pass
    // issues.
    m.TargetManager->SetDepthStencilView(SceneTarget, m.DepthTextureManager->GetDepthStencilView(SceneDepth));
}

// Extracts the bright parts of the scene into HalfTarget0, scales and blurs them by way of
// HalfTarget1 and HalfTarget2, and adds the result to the scene in ScratchTargetB, which then
// takes the place of SceneTarget.
void ScreenSpaceProcess::RenderBloom(ID3D11DeviceContext* context)
{
    RenderManagers& m = *m_Managers;
    m.TargetManager->SetRenderTarget(context, HalfTarget0);
    m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_PointClamp);
    m.BlendManager->SetBlendState(context, bs_Opaque);
    m.DepthStateManager->SetDepthState(context, ds_DepthOff);
    Filters::BindNoGeometry(context);

    m.ShaderManager->BindShader(context, BloomBrightPassShader);
    context->IASetInputLayout(nullptr);
    // Filled once for both the bright pass and the final combination, which only binds the buffer
    // again.
    m_Bloom = {RenderDirectionalLight::GetBloomSaturation(), RenderDirectionalLight::GetBloomIntensity(),
               RenderDirectionalLight::GetBloomThreshold(), 0.0f};
    m.ShaderManager->WriteBuffer(context, BloomBuffer, &m_Bloom, sizeof m_Bloom);
    m.ShaderManager->PSBindConstBuffer(context, 0, 1, BloomBuffer);
    m.ShaderManager->PSBindShaderResource(context, 0, 1, m.TargetManager->GetShaderResourceView(SceneTarget));
    context->Draw(3, 0);
    m.ShaderManager->PSBindShaderResource(context, 0, 1, nullptr);

    Filters::ScaleTo(context, HalfTarget0, HalfTarget1, m_Managers);
    // Each round ends in HalfTarget1, so the scaling step after the loop reads the finished blur.
    for (int i = 0; i < 2; ++i)
    {
        Filters::VerticalBlur(context, HalfTarget1, HalfTarget2, m_Managers, m.TargetManager->GetTextureHeight(HalfTarget1));
        Filters::HorizontalBlur(context, HalfTarget2, HalfTarget1, m_Managers, m.TargetManager->GetTextureWidth(HalfTarget2));
    }
    Filters::ScaleTo(context, HalfTarget1, ScratchTargetA, m_Managers);

    m.BlendManager->SetBlendState(context, bs_Opaque);
    m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_LinearWrap);
    // The scene is an input of this draw, so the result has to go to another target.
    m.TargetManager->SetRenderTarget(context, ScratchTargetB);
    Filters::BindNoGeometry(context);
    m.ShaderManager->PSBindShaderResource(context, 0, 1, m.TargetManager->GetShaderResourceView(SceneTarget));
    m.ShaderManager->PSBindShaderResource(context, 1, 1, m.TargetManager->GetShaderResourceView(ScratchTargetA));
    m.ShaderManager->BindShader(context, BloomShader);
    context->IASetInputLayout(nullptr);
    // The blur steps bind their own buffer at slot 0.
    m.ShaderManager->PSBindConstBuffer(context, 0, 1, BloomBuffer);
    context->Draw(3, 0);

    // Swapping saves a copy back. From here on SceneTarget names the combined image, so a view
    // fetched before this point shows the old one.
    m.TargetManager->SwapRenderTarget(SceneTarget, ScratchTargetB);
    // Unbinds the former scene texture and the blurred one, so that both can serve as targets
    // again.
    m.ShaderManager->UnbindShaderResource(context, 3);
}

void ScreenSpaceProcess::RenderModelUIs(ID3D11DeviceContext* context)
{
    // Lower layers first, so higher ones cover them; equal layers keep registry order. The
    // layer is compared as its 32 bits unsigned: a sprite packs an unsigned 16-bit layer
    // above its order within the layer.
    m_InterfaceModels.clear();
    // Sorting pointers leaves the registered models in their own order, which the stable sort
    // below needs for ties.
    for (const RenderModelUI& model : m_Managers->DataManager->GetModelUIData())
        m_InterfaceModels.push_back(&model);
    // Layer 1 with order 5 packs to 65541 and comes after layer 0 with order 65535. Layer 40000
    // sets the top bit; compared as signed it would be negative and wrongly come first.
    std::stable_sort(m_InterfaceModels.begin(), m_InterfaceModels.end(),
                     [](const RenderModelUI* a, const RenderModelUI* b) {
                         return static_cast<std::uint32_t>(a->GetRenderLayer()) <
                                static_cast<std::uint32_t>(b->GetRenderLayer());
                     });
    for (const RenderModelUI* model : m_InterfaceModels)
        RenderModel2D(context, *model, ScreenMatrixBuffer);
}

// Runs after the interface sprites, so text lies on top of them whatever their layer.
void ScreenSpaceProcess::RenderTextObjects(ID3D11DeviceContext* context)
{
    // The text manager is optional; without one no text is drawn.
    if (!m_Managers->TextManager)
        return;
    // Iterates over its own copy of the list, so a change to the stored list during drawing does
    // not disturb the loop.
    std::vector<RenderTextObject> texts = m_Managers->DataManager->GetTextObjectData();
    for (RenderTextObject& text : texts)
        m_Managers->TextManager->DrawTextA(context, text.GetText(), text.GetPosition(), text.GetTextSize(),
                                           text.GetColor(), text.GetFont());
}
}
