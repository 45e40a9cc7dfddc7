/*
 * Puts the Direct3D 11 immediate context interface on top of OpenGL. The setters record bindings
 * in Ref members and plain arrays, while dirty flags mark which pieces of GL state have to be
 * rebuilt. PrepareDraw and the Apply helpers form the step from that record to GL, and small
 * caches of bound names let repeated binds be recognised. The GL names start at zero and come from
 * CreateGlObjects, so that call belongs before the first draw. Deleting a GL object elsewhere has
 * to be reported through the Forget methods, or the caches would go on trusting a dead name.
 */
#pragma once

// The immediate context: Direct3D's bind-anything-anytime state kept on the
// CPU and turned into GL state lazily, at the draw that needs it.

#include "D3D11/ComObject.h"
#include "D3D11/D3D11.h"
#include "D3D11/GL.h"
#include "D3D11/TestHooks.h"

#include <vector>

namespace Vireo::D3D11
{
// Forward declarations suffice for the Ref members below, but code that acquires or releases those
// references, such as the destructor, needs the full types.
class Device;
class Buffer;
class Texture2D;
class RenderTargetView;
class DepthStencilView;
class ShaderResourceView;
class UnorderedAccessView;
class BlendState;
class DepthStencilState;
class RasterizerState;
class SamplerState;
class InputLayout;
struct ShaderProgram;

class DeviceContext final : public ID3D11DeviceContext
{
public:
    explicit DeviceContext(Device& device);
    ~DeviceContext() override;

    // GL objects of the context; the device's GL context must be current.
    void CreateGlObjects();
    void DestroyGlObjects();
    // Drops every binding without touching GL defaults (the caller's last
    // reference to the device is gone).
    void ReleaseBindings();

    // The context shares the device's reference count.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    // Because the count is the device's own, a caller that holds only the context still keeps the
    // device alive.
    ULONG AddRef() override;
    ULONG Release() override;
    void GetDevice(ID3D11Device** device) override;

    void IASetInputLayout(ID3D11InputLayout* layout) override;
    // Element i of each array belongs to slot startSlot + i, so a start of 2 with three buffers
    // touches slots 2, 3 and 4 and leaves the others bound.
    void IASetVertexBuffers(UINT startSlot, UINT numBuffers, ID3D11Buffer* const* buffers, const UINT* strides,
                            const UINT* offsets) override;
    void IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset) override;
    void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) override;

    void VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const*, UINT) override;
    void PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const*, UINT) override;
    void GSSetShader(ID3D11GeometryShader* shader, ID3D11ClassInstance* const*, UINT) override;
    void CSSetShader(ID3D11ComputeShader* shader, ID3D11ClassInstance* const*, UINT) override;
    void VSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) override;
    void PSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) override;
    void GSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) override;
    void CSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) override;
    void VSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) override;
    void PSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) override;
    void GSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) override;
    void CSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) override;
    void VSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) override;
    void PSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) override;
    void GSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) override;
    void CSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) override;
    void CSSetUnorderedAccessViews(UINT start, UINT count, ID3D11UnorderedAccessView* const* views,
                                   const UINT* initialCounts) override;

    void RSSetState(ID3D11RasterizerState* state) override;
    void RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports) override;
    void RSSetScissorRects(UINT count, const D3D11_RECT* rects) override;
    void OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views,
                            ID3D11DepthStencilView* depthStencil) override;
    void OMSetBlendState(ID3D11BlendState* state, const FLOAT blendFactor[4], UINT sampleMask) override;
    void OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencilRef) override;
    // By COM convention an interface handed out by a getter carries its own reference, which the
    // caller must release.
    void OMGetBlendState(ID3D11BlendState** state, FLOAT blendFactor[4], UINT* sampleMask) override;
    void OMGetDepthStencilState(ID3D11DepthStencilState** state, UINT* stencilRef) override;
    void RSGetState(ID3D11RasterizerState** state) override;
    void RSGetViewports(UINT* numViewports, D3D11_VIEWPORT* viewports) override;
    void IAGetInputLayout(ID3D11InputLayout** layout) override;
    void IAGetVertexBuffers(UINT startSlot, UINT numBuffers, ID3D11Buffer** buffers, UINT* strides,
                            UINT* offsets) override;
    void IAGetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY* topology) override;
    void VSGetShader(ID3D11VertexShader** shader, ID3D11ClassInstance** instances, UINT* numInstances) override;
    void PSGetShader(ID3D11PixelShader** shader, ID3D11ClassInstance** instances, UINT* numInstances) override;
    void GSGetShader(ID3D11GeometryShader** shader, ID3D11ClassInstance** instances, UINT* numInstances) override;
    void PSGetShaderResources(UINT startSlot, UINT numViews, ID3D11ShaderResourceView** views) override;
    void VSGetShaderResources(UINT startSlot, UINT numViews, ID3D11ShaderResourceView** views) override;
    void VSGetConstantBuffers(UINT startSlot, UINT numBuffers, ID3D11Buffer** buffers) override;
    void PSGetConstantBuffers(UINT startSlot, UINT numBuffers, ID3D11Buffer** buffers) override;

    void ClearRenderTargetView(ID3D11RenderTargetView* view, const FLOAT color[4]) override;
    void ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags, FLOAT depth, UINT8 stencil) override;

    HRESULT Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT flags,
                D3D11_MAPPED_SUBRESOURCE* mapped) override;
    void Unmap(ID3D11Resource* resource, UINT subresource) override;
    void UpdateSubresource(ID3D11Resource* resource, UINT subresource, const D3D11_BOX* box, const void* data,
                           UINT rowPitch, UINT depthPitch) override;
    void CopyResource(ID3D11Resource* destination, ID3D11Resource* source) override;

    void Draw(UINT vertexCount, UINT startVertex) override;
    void DrawIndexed(UINT indexCount, UINT startIndex, INT baseVertex) override;
    void Dispatch(UINT x, UINT y, UINT z) override;
    void ClearState() override;
    void Flush() override;

    // Copies a colour texture to the window's framebuffer, flipped so that
    // row 0 lands at the top of the window and scaled to its size.
    void BlitToWindow(Texture2D& texture, int windowWidth, int windowHeight);

    // GL objects about to be deleted: forget every cached use.
    void ForgetTexture(GLuint texture);
    // GL may hand a deleted name out again. A stale entry in m_UnitSamplers would then equal the
    // new sampler's name, and the bind it needs would look redundant.
    void ForgetSampler(GLuint sampler);
    void ForgetVertexArray(GLuint vertexArray);

    CallCounters& Counters() { return m_Counters; }

private:
    // This order is the stage index used throughout the private methods, so m_Stages and the
    // per-unit arrays depend on it.
    static constexpr UINT k_Stages = 4; // vertex, pixel, geometry, compute
    // Direct3D 11 allows 128 shader resource slots per stage, but the arrays here end at 16, so
    // start + count has to be held to this limit before indexing.
    static constexpr UINT k_Slots = 16;

    struct StageState
    {
        Ref<ID3D11DeviceChild> shader;
        // A plain pointer that owns nothing; it has to change together with the shader reference
        // above it.
        const ShaderProgram* program = nullptr;
        Ref<ShaderResourceView> views[k_Slots];
        Ref<SamplerState> samplers[k_Slots];
        Ref<Buffer> constants[k_Slots];
        bool programDirty = true;
        bool texturesDirty = true;
    };

    // A cached framebuffer together with the attachments that identify it. Zero marks an empty
    // attachment, as GL never gives that name to a created texture. The levels count too: texture
    // 7 at level 0 and texture 7 at level 1 need two different framebuffers.
    struct Framebuffer
    {
        GLuint colors[8] = {};
        GLint levels[8] = {};
        GLuint depth = 0;
        GLint depthLevel = 0;
        GLuint name = 0;
    };

    void SetShader(UINT stage, ID3D11DeviceChild* shader, const ShaderProgram* program);
    // The stage stores its shader only as ID3D11DeviceChild, so Interface must be the type that
    // belongs to the stage, for instance ID3D11PixelShader with stage 1.
    template <class Interface>
    void GetShader(UINT stage, Interface** shader, UINT* numInstances);
    void SetConstantBuffers(UINT stage, UINT start, UINT count, ID3D11Buffer* const* buffers);
    void SetShaderResources(UINT stage, UINT start, UINT count, ID3D11ShaderResourceView* const* views);
    void SetSamplers(UINT stage, UINT start, UINT count, ID3D11SamplerState* const* samplers);

    // The result tells the caller whether the draw can go ahead, so it must be checked before any
    // GL draw call.
    bool PrepareDraw();
    void ApplyFramebuffer();
    GLuint FindFramebuffer(const Framebuffer& key);
    // Taken as a half-open range, 0 to 3 covers the graphics stages and 3 to 4 covers compute
    // alone.
    void ApplyPrograms(UINT firstStage, UINT endStage);
    void ApplyTextures(UINT stage);
    void ApplyColorMask();
    void ApplyVertexArray();
    // Sampling from a texture level that is also being rendered to is undefined in GL, which makes
    // this overlap worth detecting.
    bool IsRenderTarget(const Texture2D* texture) const;
    void ApplyDefaultStates();

    // A reference cannot be reseated or null, so the context must not outlive its device.
    Device& m_Device;
    CallCounters m_Counters;

    StageState m_Stages[k_Stages];
    Ref<UnorderedAccessView> m_UnorderedViews[D3D11_PS_CS_UAV_REGISTER_COUNT];

    Ref<InputLayout> m_Layout;
    Ref<Buffer> m_VertexBuffers[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT];
    // Strides arrive with the buffers and not with the input layout, so a vertex array depends on
    // both.
    UINT m_Strides[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    UINT m_Offsets[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    Ref<Buffer> m_IndexBuffer;
    // GL wants a byte offset for the first index, hence the size kept beside the type. With 2-byte
    // indices, a buffer offset of 64 and a start index of 10, reading begins at 64 + 10 * 2 = 84.
    GLenum m_IndexType = 0;
    UINT m_IndexSize = 0;
    UINT m_IndexOffset = 0;
    // Zero cannot serve as the unset value because GL_POINTS is 0.
    GLenum m_Mode = ~GLenum(0); // no topology set
    D3D11_PRIMITIVE_TOPOLOGY m_Topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    D3D11_VIEWPORT m_Viewports[D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE] = {};
    // Entries of m_Viewports at or past this count are not in use.
    UINT m_ViewportCount = 0;
    bool m_VertexArrayDirty = true;
    GLuint m_BoundVertexArray = 0;

    Ref<RenderTargetView> m_RenderTargets[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT];
    Ref<DepthStencilView> m_DepthStencil;
    bool m_FramebufferDirty = true;
    bool m_HasTargets = false;
    GLuint m_BoundFramebuffer = 0;
    // An entry that names a deleted texture must go, since a later texture given the same name
    // would match it.
    std::vector<Framebuffer> m_Framebuffers;

    Ref<BlendState> m_Blend;
    FLOAT m_BlendFactor[4] = {1, 1, 1, 1};
    UINT m_SampleMask = D3D11_DEFAULT_SAMPLE_MASK;
    Ref<DepthStencilState> m_DepthStencilState;
    UINT m_StencilRef = 0;
    Ref<RasterizerState> m_Rasterizer;
    bool m_ColorMaskDirty = true;
    UINT8 m_AppliedMasks[8] = {};

    GLuint m_Pipeline = 0;
    // Core profile GL refuses to draw without a vertex array bound, even when the shader reads no
    // vertex attributes.
    GLuint m_EmptyVertexArray = 0;
    // An empty sampler slot means default sampling in Direct3D, whereas sampler 0 in GL falls back
    // to the texture's own parameters.
    GLuint m_DefaultSampler = 0;
    // One entry for each stage and slot pair, 4 * 16 = 64 units. With stages laid end to end,
    // stage 2 slot 3 is unit 2 * 16 + 3 = 35.
    GLuint m_UnitTextures[k_Stages * k_Slots] = {};
    GLuint m_UnitSamplers[k_Stages * k_Slots] = {};
};
}
