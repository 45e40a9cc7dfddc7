/*
 * Draws the frame's queued debug lines and then the interface over them. The lines come from
 * DebugRenderManager one space at a time, each uploaded and drawn with its own matrices, and the
 * interface comes from the ImGui mesh as a series of clipped triangle ranges. RenderDebugLines
 * binds the render target, and the interface part draws onto whatever is bound, so the order in
 * Render matters.
 */
#include "ZRV_Engine/DebugLinesProcess.h"

#include "ZRV_Engine/BlendStateManager.h"
#include "ZRV_Engine/Camera.h"
#include "ZRV_Engine/DebugRenderManager.h"
#include "ZRV_Engine/DepthStateManager.h"
#include "ZRV_Engine/DepthTextureManager.h"
#include "ZRV_Engine/ImGuiAPI.h"
#include "ZRV_Engine/ImGuiMesh.h"
#include "ZRV_Engine/RasterizerManager.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderTargetManager.h"
#include "ZRV_Engine/ResourceManager.h"
#include "ZRV_Engine/SamplerStateManager.h"
#include "ZRV_Engine/ShaderBufferLayouts.h"
#include "ZRV_Engine/ShaderManager.h"
#include "ZRV_Engine/TextureResourceView.h"

namespace ZRV_CORE
{
using ZRV_Engine::DebugRenderSpace;

void DebugLinesProcess::Render()
{
    ID3D11DeviceContext* context = GetContext();
    RenderDebugLines(context);
    RenderImGui(context);
}

void DebugLinesProcess::RenderDebugLines(ID3D11DeviceContext* context)
{
    RenderManagers& m = *m_Managers;
    m.BlendManager->SetBlendState(context, bs_Alpha);
    m.DepthStateManager->SetDepthState(context, ds_DepthWrite);
    m.TargetManager->UnbindRenderTargets(context, 8);

    // Modes 1 and 2 draw the lines onto a G-buffer target; any other mode uses the scene target,
    // which gets the scene depth so that geometry can hide lines.
    TextureTargetsEnum target = SceneTarget;
    if (m_Config->RenderMode == 1)
        target = GBufferATarget;
    else if (m_Config->RenderMode == 2)
        target = GBufferBTarget;
    else
        m.TargetManager->SetDepthStencilView(SceneTarget,
                                             m.DepthTextureManager->GetDepthStencilView(SceneDepth));
    m.TargetManager->SetRenderTarget(context, target);

    const Matrix4 identity;
    const MatrixBufferLayout world = {{identity, m.Camera->GetViewMatrix(), m.DataManager->GetProjectionMatrix()}};
    m.ShaderManager->WriteBuffer(context, MatrixBuffer, &world, sizeof(world));
    // The buffer is bound once here; the loop below only rewrites its contents for each space.
    m.ShaderManager->VSBindConstBuffer(context, 0, 1, MatrixBuffer);

    for (unsigned space = 0; space < DebugRenderManager::k_SpaceCount; ++space)
    {
        const DebugRenderSpace s = DebugRenderSpace(space);
        // An empty space is a 23 MB buffer with nothing in it: skip it.
        const unsigned count = m.DebugManager->GetVertexCount(s);
        if (count == 0)
            continue;
        // Space 0 gets identity for view and projection, so its vertices bypass the camera; the
        // other spaces go through both matrices.
        const MatrixBufferLayout matrices = {{identity, space == 0 ? identity : m.Camera->GetViewMatrix(),
                                              space == 0 ? identity : m.DataManager->GetProjectionMatrix()}};
        m.ShaderManager->WriteBuffer(context, MatrixBuffer, &matrices, sizeof(matrices));
        // Nothing in the loop turns depth back on, so a space numbered after the overlay would be
        // drawn without depth too.
        if (s == ZRV_Engine::DebugSpaceOverlay)
            m.DepthStateManager->SetDepthState(context, ds_DepthOff);
        // The upload has to come before the draw, since it discards the buffer's old contents and
        // copies just this frame's vertices.
        m.DebugManager->UpdateBuffers(context, s);
        m.DebugManager->Render(context, s);
        m.ShaderManager->BindShader(context, ColorShader);
        context->Draw(count, 0);
    }
    // Modes 1 and 2 skipped this call above, so it leaves the scene target with its depth view in
    // every mode.
    m.TargetManager->SetDepthStencilView(SceneTarget, m.DepthTextureManager->GetDepthStencilView(SceneDepth));
}

void DebugLinesProcess::RenderImGui(ID3D11DeviceContext* context)
{
    RenderImGuiStatic(context, m_Managers);
}

// Needs no process instance, so other code can draw the interface with just a context and the
// managers. The caller must have bound the render target.
void DebugLinesProcess::RenderImGuiStatic(ID3D11DeviceContext* context, RenderManagers* managers)
{
    ImGuiMesh* mesh = ZRV_Engine::ImGuiAPI::GetRawVertexMesh();
    // Both early returns come before any state is set, so a frame with no interface leaves the
    // pipeline untouched.
    if (!mesh || mesh->GetCurrentVertexCount() == 0 || !mesh->GetVertexBuffer())
        return;
    ID3D11ShaderResourceView* texture = TextureResourceView(managers->ResourceManager, mesh->GetTextureName());
    if (!texture)
        return;
    RenderManagers& m = *managers;
    m.BlendManager->SetBlendState(context, bs_Alpha);
    m.SamplerManager->PSSetSamplerState(context, 0, 1, ss_PointWrap);
    // Interface triangles may face either way, and the scissor test is what makes the clip
    // rectangles below take effect.
    m.RasterizerManager->SetRasterizerState(context, rs_CullNoneScissor);

    ID3D11Buffer* buffer = mesh->GetVertexBuffer();
    const UINT stride = ImGuiMesh::k_Stride;
    const UINT offset = 0;
    context->IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    m.ShaderManager->BindShader(context, ImGuiShader);
    const ScreenMatrixBufferLayout matrices = {Matrix4(), m.DataManager->GetOrthoMatrix()};
    m.ShaderManager->WriteBuffer(context, ScreenMatrixBuffer, &matrices, sizeof(matrices));
    m.ShaderManager->VSBindConstBuffer(context, 0, 1, ScreenMatrixBuffer);
    m.ShaderManager->PSBindShaderResource(context, 0, 1, texture);

    const ZRV_Engine::ZRV_RECT_DATA* clips = ZRV_Engine::ImGuiAPI::GetClipRectData();
    unsigned start = 0;
    const unsigned total = mesh->GetCurrentVertexCount();
    for (unsigned i = 0; clips->Commands && i < clips->CommandCount; ++i)
    {
        const ZRV_Engine::ZRV_CLIPCMD& command = clips->Commands[i];
        const D3D11_RECT rect = {command.Left, command.Top, command.Right, command.Bottom};
        context->RSSetScissorRects(1, &rect);
        // Never past the vertices uploaded this frame.
        const unsigned count = start >= total ? 0 : (command.VertexCount < total - start ? command.VertexCount
                                                                                          : total - start);
        if (count)
            context->Draw(count, start);
        // Advances by the full command size even when the draw was cut short, so later commands
        // keep their own place in the mesh.
        start += command.VertexCount;
    }
    // Puts back opaque blending and back-face culling, which also switches to a rasterizer state
    // other than the scissored one.
    m.BlendManager->SetBlendState(context, bs_Opaque);
    m.RasterizerManager->SetRasterizerState(context, rs_CullBack);
}
}
