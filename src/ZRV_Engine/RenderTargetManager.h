/*
 * Lets callers name a colour target by enum value, while the textures, views and viewport of each
 * one sit in a RenderTextureTarget object. The enum value is itself the index into the pointer
 * table, so it has to stay below TextureTargetCount. The table starts out null, so allocation and
 * creation come before the first bind, clear or size query.
 */
#pragma once

#include "ZRV_Engine/RenderTextureTarget.h"
#include "ZRV_Engine/TextureTargetsEnum.h"

namespace ZRV_CORE
{
// The fourteen colour targets, addressed by TextureTargetsEnum.
class RenderTargetManager
{
public:
    void CreateRenderTargets(ID3D11Device* device, IDXGISwapChain* swapChain, float width, float height);
    void AllocRenderTargets();
    void DestroyRenderTargets();
    void ResizeRenderTarget(ID3D11Device* device, IDXGISwapChain* swapChain, float width, float height);

    void SetRenderTarget(ID3D11DeviceContext* context, TextureTargetsEnum target);
    // More than 8 targets ends the process.
    void SetMultipleRenderTargets(ID3D11DeviceContext* context, const TextureTargetsEnum* targets, unsigned count);
    void SetViewPort(ID3D11DeviceContext* context, TextureTargetsEnum target);
    // The view stays borrowed: RenderTextureTarget keeps the bare pointer and drops it on
    // destruction, so it has to be attached again after a rebuild.
    void SetDepthStencilView(TextureTargetsEnum target, ID3D11DepthStencilView* view);
    void UnbindRenderTargets(ID3D11DeviceContext* context, unsigned count);
    void ClearRenderTarget(ID3D11DeviceContext* context, TextureTargetsEnum target, float r, float g, float b,
                           float a);
    void ClearMultipleRenderTargets(ID3D11DeviceContext* context, const TextureTargetsEnum* targets, unsigned count,
                                    float r, float g, float b, float a);
    // Each value then names the other's textures and views.
    void SwapRenderTarget(TextureTargetsEnum a, TextureTargetsEnum b);

    // A target made from the swap chain has none to give, since that path of RenderTextureTarget
    // creates no shader view.
    ID3D11ShaderResourceView* GetShaderResourceView(TextureTargetsEnum target) const;
    ID3D11DepthStencilView* GetDepthStencilView(TextureTargetsEnum target) const;
    ID3D11RenderTargetView* GetRenderTargetView(TextureTargetsEnum target) const;
    float GetTextureWidth(TextureTargetsEnum target) const;
    float GetTextureHeight(TextureTargetsEnum target) const;
    // Null while the slot is unfilled; the index is not range-checked.
    RenderTextureTarget* GetTarget(TextureTargetsEnum target) const { return m_Targets[target]; }

private:
    void CreateRenderTargets(ID3D11Device* device, float width, float height);

    RenderTextureTarget* m_Targets[TextureTargetCount] = {};
};
}
