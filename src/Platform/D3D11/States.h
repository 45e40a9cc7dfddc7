/*
 * Declares the four pipeline state objects, which share one pattern: call the static Validate
 * first, construct from the accepted description, then apply or bind. Each keeps its description
 * for GetDesc. Blend state stores translated GL values and sampler state owns a GL sampler, while
 * depth-stencil and rasterizer state translate their description whenever they are applied.
 */
#pragma once

// Immutable pipeline state objects, each translated to GL values once at
// creation so that binding one is a handful of GL calls.

#include "D3D11/Device.h"
#include "D3D11/GL.h"

namespace Vireo::D3D11
{
class BlendState final : public DeviceChild<ID3D11BlendState>
{
public:
    static HRESULT Validate(const D3D11_BLEND_DESC* desc);
    BlendState(Device& device, const D3D11_BLEND_DESC& desc);
    void GetDesc(D3D11_BLEND_DESC* desc) override { *desc = m_Desc; }

    // Sets blending for every colour target; write masks are the context's.
    void Apply() const;
    // `target` must be below 8 when blending is independent; otherwise it is ignored and target 0
    // answers for all.
    UINT8 WriteMask(UINT target) const
    {
        return m_Desc.RenderTarget[m_Desc.IndependentBlendEnable ? target : 0].RenderTargetWriteMask;
    }

    // Static, since it stands for having no blend state object at all.
    static void ApplyDefault();

private:
    // One render target's settings as GL enums, ready to pass to the blend calls.
    struct Target
    {
        bool enable;
        GLenum srcColor, dstColor, opColor, srcAlpha, dstAlpha, opAlpha;
    };
    D3D11_BLEND_DESC m_Desc;
    // All eight entries are filled even when blending is shared.
    Target m_Targets[8];
};

class DepthStencilState final : public DeviceChild<ID3D11DepthStencilState>
{
public:
    static HRESULT Validate(const D3D11_DEPTH_STENCIL_DESC* desc);
    DepthStencilState(Device& device, const D3D11_DEPTH_STENCIL_DESC& desc);
    void GetDesc(D3D11_DEPTH_STENCIL_DESC* desc) override { *desc = m_Desc; }

    void Apply(UINT stencilRef) const { Apply(m_Desc, stencilRef); }
    static void Apply(const D3D11_DEPTH_STENCIL_DESC& desc, UINT stencilRef);

private:
    D3D11_DEPTH_STENCIL_DESC m_Desc;
};

class RasterizerState final : public DeviceChild<ID3D11RasterizerState>
{
public:
    static HRESULT Validate(const D3D11_RASTERIZER_DESC* desc);
    RasterizerState(Device& device, const D3D11_RASTERIZER_DESC& desc);
    void GetDesc(D3D11_RASTERIZER_DESC* desc) override { *desc = m_Desc; }

    void Apply() const { Apply(m_Desc); }
    // Takes any validated description, so it needs no state object.
    static void Apply(const D3D11_RASTERIZER_DESC& desc);

private:
    D3D11_RASTERIZER_DESC m_Desc;
};

class SamplerState final : public DeviceChild<ID3D11SamplerState>
{
public:
    static HRESULT Validate(const D3D11_SAMPLER_DESC* desc);
    SamplerState(Device& device, const D3D11_SAMPLER_DESC& desc);
    ~SamplerState() override;
    void GetDesc(D3D11_SAMPLER_DESC* desc) override { *desc = m_Desc; }

    // The GL name belongs to this object and dies with it; callers must not delete it.
    GLuint Name() const { return m_Name; }

    // A GL sampler object with the settings of `desc`.
    static GLuint MakeSampler(const D3D11_SAMPLER_DESC& desc);

private:
    // Declared before m_Name, so it is initialised first.
    D3D11_SAMPLER_DESC m_Desc;
    GLuint m_Name = 0;
};

GLenum ToGlComparison(D3D11_COMPARISON_FUNC func);
}
