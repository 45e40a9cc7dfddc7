/*
 * Carries out Direct3D's immediate context calls in GL. Buffer bindings, viewports and the blend,
 * depth and rasterizer states reach GL as soon as they are set, while programs, textures,
 * samplers, colour masks, the framebuffer and the vertex array are only recorded and marked dirty.
 * PrepareDraw applies the dirty parts before a draw, and Dispatch does so for the compute stage.
 * Copies of the GL names last bound let unchanged bindings be skipped, so the Forget methods must
 * hear of a name that is deleted, since GL can hand the same number out again. The GL context has
 * to be current before any GL call.
 */
#include "D3D11/DeviceContext.h"

#include "D3D11/Device.h"
#include "D3D11/Shaders.h"
#include "D3D11/States.h"
#include "D3D11/Views.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace Vireo::D3D11
{
namespace
{
using ShaderContainer::k_NoSampler;
using ShaderContainer::k_SlotsPerStage;

// These index m_Stages and k_StageBits, so the order of the bits must match. Compute comes last so
// that the drawing stages form the range from k_Vertex up to, but not including, k_Compute. A
// stage's GL buffer bindings start at stage * k_SlotsPerStage.
constexpr UINT k_Vertex = 0, k_Pixel = 1, k_Geometry = 2, k_Compute = 3;
constexpr GLbitfield k_StageBits[] = {GL_VERTEX_SHADER_BIT, GL_FRAGMENT_SHADER_BIT, GL_GEOMETRY_SHADER_BIT,
                                      GL_COMPUTE_SHADER_BIT};
// Structured buffers use the lower half of a stage's storage range, UAVs the upper.
constexpr UINT k_StructuredSlots = 8;
// GL_POINTS is 0, so an undefined topology needs a value of its own.
constexpr GLenum k_NoMode = ~GLenum(0);

// A topology without a case here yields k_NoMode, which makes PrepareDraw refuse the draw.
GLenum ToGlMode(D3D11_PRIMITIVE_TOPOLOGY topology)
{
    switch (topology)
    {
    case D3D11_PRIMITIVE_TOPOLOGY_POINTLIST: return GL_POINTS;
    case D3D11_PRIMITIVE_TOPOLOGY_LINELIST: return GL_LINES;
    case D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP: return GL_LINE_STRIP;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST: return GL_TRIANGLES;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    default: return k_NoMode;
    }
}

float LinearToSrgb(float c)
{
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// An unchecked downcast: the object must have been created by this implementation. Null stays
// null, so callers may pass an empty binding straight through.
template <class Impl, class Interface>
Impl* Own(Interface* object)
{
    return static_cast<Impl*>(object);
}

// The getters return through this. The caller receives a reference of its own and must release it;
// an empty slot stores null, and a null `out` is ignored.
template <class Impl, class Interface>
void Hand(const Ref<Impl>& ref, Interface** out)
{
    if (!out)
        return;
    *out = ref.Get();
    if (*out)
        (*out)->AddRef();
}
}

DeviceContext::DeviceContext(Device& device) : m_Device(device) {}

DeviceContext::~DeviceContext() = default;

// Needs the device's GL context to be current, which the Device constructor sees to.
void DeviceContext::CreateGlObjects()
{
    glCreateProgramPipelines(1, &m_Pipeline);
    // The pipeline stays bound from here on; ApplyPrograms swaps the programs inside it and does
    // not bind another.
    glBindProgramPipeline(m_Pipeline);
    // A core profile GL context refuses to draw without a vertex array, so this one is bound when
    // no input layout is set, as for shaders that compute their vertices from the vertex index.
    glCreateVertexArrays(1, &m_EmptyVertexArray);
    // Stands in for an empty sampler slot, where Direct3D samples with its default state.
    m_DefaultSampler = SamplerState::MakeSampler(D3D11_SAMPLER_DESC());
    // Direct3D takes flat attributes from the first vertex of a primitive.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // 0xff is no real mask, as only four bits have a meaning. It differs from whatever
    // ApplyColorMask works out first, so each target's mask reaches GL once.
    std::fill(std::begin(m_AppliedMasks), std::end(m_AppliedMasks), UINT8(0xff));
    ApplyDefaultStates();
}

void DeviceContext::DestroyGlObjects()
{
    for (const Framebuffer& framebuffer : m_Framebuffers)
        glDeleteFramebuffers(1, &framebuffer.name);
    m_Framebuffers.clear();
    glDeleteProgramPipelines(1, &m_Pipeline);
    glDeleteVertexArrays(1, &m_EmptyVertexArray);
    glDeleteSamplers(1, &m_DefaultSampler);
}

// Drops the references and marks the recorded state dirty, but makes no GL call itself. Buffer
// binding points therefore keep their GL names, which is why ClearState empties them through the
// setters first. Releasing a reference may destroy the object, and with it a child of the device,
// so the device must be held alive meanwhile.
void DeviceContext::ReleaseBindings()
{
    for (StageState& stage : m_Stages)
    {
        stage.shader.Reset();
        // The program pointer was obtained from the shader just released and must not outlive it.
        stage.program = nullptr;
        stage.programDirty = stage.texturesDirty = true;
        for (UINT i = 0; i < k_Slots; ++i)
        {
            stage.views[i].Reset();
            stage.samplers[i].Reset();
            stage.constants[i].Reset();
        }
    }
    for (auto& view : m_UnorderedViews)
        view.Reset();
    m_Layout.Reset();
    for (auto& buffer : m_VertexBuffers)
        buffer.Reset();
    m_IndexBuffer.Reset();
    for (auto& target : m_RenderTargets)
        target.Reset();
    m_DepthStencil.Reset();
    m_Blend.Reset();
    m_DepthStencilState.Reset();
    m_Rasterizer.Reset();
    m_FramebufferDirty = m_VertexArrayDirty = m_ColorMaskDirty = true;
}

// Puts GL into the state Direct3D has when no state object is bound. It runs at creation and from
// ClearState, and goes through the same Apply functions as the setters.
void DeviceContext::ApplyDefaultStates()
{
    BlendState::ApplyDefault();
    glBlendColor(1, 1, 1, 1);
    DepthStencilState::Apply(D3D11_DEPTH_STENCIL_DESC(), 0);
    RasterizerState::Apply(D3D11_RASTERIZER_DESC());
    m_ColorMaskDirty = true;
}

HRESULT DeviceContext::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == __uuidof(ID3D11DeviceContext) || iid == __uuidof(ID3D11DeviceChild) || iid == __uuidof(IUnknown))
    {
        *object = static_cast<ID3D11DeviceContext*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// The context lives inside the device, so a reference to either keeps both alive. Releasing the
// last one through the context can destroy the context too.
ULONG DeviceContext::AddRef()
{
    return m_Device.AddRef();
}

ULONG DeviceContext::Release()
{
    return m_Device.Release();
}

void DeviceContext::GetDevice(ID3D11Device** device)
{
    m_Device.AddRef();
    *device = &m_Device;
}

// Each layout brings its own GL vertex array, so a new layout means that the vertex and index
// buffers have to be attached again at the next draw.
void DeviceContext::IASetInputLayout(ID3D11InputLayout* layout)
{
    ++m_Counters.inputLayoutSets;
    m_Layout.Assign(Own<InputLayout>(layout));
    m_VertexArrayDirty = true;
}

// A null array clears the slots in the range, and slots past the last one are ignored. Nothing
// reaches GL yet, because which slots matter depends on the layout bound when drawing.
void DeviceContext::IASetVertexBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers, const UINT* strides,
                                       const UINT* offsets)
{
    for (UINT i = 0; i < count && start + i < D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT; ++i)
    {
        m_VertexBuffers[start + i].Assign(buffers ? Own<Buffer>(buffers[i]) : nullptr);
        m_Strides[start + i] = strides ? strides[i] : 0;
        m_Offsets[start + i] = offsets ? offsets[i] : 0;
    }
    m_VertexArrayDirty = true;
}

// Only 16-bit and 32-bit indices are accepted; another format leaves no index buffer bound, and
// DrawIndexed then draws nothing. The index buffer belongs to the vertex array in GL, hence the
// dirty flag. The offset is in bytes and is added in DrawIndexed.
void DeviceContext::IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset)
{
    const bool valid = format == DXGI_FORMAT_R16_UINT || format == DXGI_FORMAT_R32_UINT;
    m_IndexBuffer.Assign(valid ? Own<Buffer>(buffer) : nullptr);
    m_IndexType = format == DXGI_FORMAT_R16_UINT ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    m_IndexSize = format == DXGI_FORMAT_R16_UINT ? 2 : 4;
    m_IndexOffset = offset;
    m_VertexArrayDirty = true;
}

// Both forms are kept: the GL mode for drawing, and the original value for IAGetPrimitiveTopology,
// since several topologies may collapse into k_NoMode.
void DeviceContext::IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology)
{
    m_Mode = ToGlMode(topology);
    m_Topology = topology;
}

// The counter includes calls that change nothing. The program pointer identifies the shader, and
// binding the same one again returns early.
void DeviceContext::SetShader(UINT stage, ID3D11DeviceChild* shader, const ShaderProgram* program)
{
    ++m_Counters.shaderSets;
    StageState& s = m_Stages[stage];
    if (s.program == program)
        return;
    // The colour masks depend on whether there is a pixel shader, not on which one. Going from one
    // shader to another leaves them alone; going to or from null switches colour writes.
    if (stage == k_Pixel && (s.program == nullptr) != (program == nullptr))
        m_ColorMaskDirty = true;
    s.shader.Assign(shader);
    s.program = program;
    // The list of textures and samplers to bind comes from the program, so a new program needs
    // them applied again even when the slots are unchanged.
    s.programDirty = s.texturesDirty = true;
}

// Here and in the other shader setters, null unbinds the stage and class instances are ignored.
// The interface type fixes which stage a shader can enter, and GetShader's downcast depends on
// that.
void DeviceContext::VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const*, UINT)
{
    SetShader(k_Vertex, shader, shader ? &Own<Shader<ID3D11VertexShader>>(shader)->Program() : nullptr);
}

void DeviceContext::PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const*, UINT)
{
    SetShader(k_Pixel, shader, shader ? &Own<Shader<ID3D11PixelShader>>(shader)->Program() : nullptr);
}

void DeviceContext::GSSetShader(ID3D11GeometryShader* shader, ID3D11ClassInstance* const*, UINT)
{
    SetShader(k_Geometry, shader, shader ? &Own<Shader<ID3D11GeometryShader>>(shader)->Program() : nullptr);
}

void DeviceContext::CSSetShader(ID3D11ComputeShader* shader, ID3D11ClassInstance* const*, UINT)
{
    SetShader(k_Compute, shader, shader ? &Own<Shader<ID3D11ComputeShader>>(shader)->Program() : nullptr);
}

void DeviceContext::SetConstantBuffers(UINT stage, UINT start, UINT count, ID3D11Buffer* const* buffers)
{
    ++m_Counters.constantBufferSets;
    m_Device.MakeCurrent();
    StageState& s = m_Stages[stage];
    for (UINT i = 0; i < count && start + i < k_Slots; ++i)
    {
        Buffer* buffer = buffers ? Own<Buffer>(buffers[i]) : nullptr;
        // A buffer created without the constant buffer flag is treated as null, which empties the
        // slot.
        if (buffer && !(buffer->Desc().BindFlags & D3D11_BIND_CONSTANT_BUFFER))
            buffer = nullptr;
        Ref<Buffer>& slot = s.constants[start + i];
        // The slot holds a reference, so the bound object cannot be freed and its address reused.
        // Equal pointers therefore mean the same buffer.
        if (slot.Get() == buffer)
            continue;
        slot.Assign(buffer);
        // Stages share one range of GL uniform bindings, each with its own block: pixel slot 2 is
        // binding 1 * k_SlotsPerStage + 2.
        glBindBufferBase(GL_UNIFORM_BUFFER, stage * k_SlotsPerStage + start + i, buffer ? buffer->Name() : 0);
    }
}

void DeviceContext::VSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers)
{
    SetConstantBuffers(k_Vertex, start, count, buffers);
}
void DeviceContext::PSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers)
{
    SetConstantBuffers(k_Pixel, start, count, buffers);
}
void DeviceContext::GSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers)
{
    SetConstantBuffers(k_Geometry, start, count, buffers);
}
void DeviceContext::CSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers)
{
    SetConstantBuffers(k_Compute, start, count, buffers);
}

void DeviceContext::SetShaderResources(UINT stage, UINT start, UINT count, ID3D11ShaderResourceView* const* views)
{
    ++m_Counters.shaderResourceSets;
    m_Device.MakeCurrent();
    StageState& s = m_Stages[stage];
    for (UINT i = 0; i < count && start + i < k_Slots; ++i)
    {
        const UINT slot = start + i;
        ShaderResourceView* view = views ? Own<ShaderResourceView>(views[i]) : nullptr;
        // As on Direct3D: an input view of a resource bound as an output binds null.
        if (view && view->Texture() && IsRenderTarget(view->Texture()))
            view = nullptr;
        if (s.views[slot].Get() == view)
            continue;
        // This has to be read before Assign, which replaces the old view and may destroy it.
        const bool wasBuffer = s.views[slot] && s.views[slot]->BufferResource();
        s.views[slot].Assign(view);
        s.texturesDirty = true;
        // Only slots 0 to 7 have a storage binding for input. In the compute stage, slot 8 would
        // land on the binding of the first unordered access view.
        if (slot >= k_StructuredSlots)
            continue;
        // Structured buffers bind straight to the stage's storage binding.
        const GLuint binding = stage * k_SlotsPerStage + slot;
        // A view may cover part of its buffer, so only its range is bound. When something else
        // replaces a buffer view, the storage binding is emptied; a texture view causes no GL call
        // here and waits for ApplyTextures.
        if (view && view->BufferResource())
            glBindBufferRange(GL_SHADER_STORAGE_BUFFER, binding, view->BufferResource()->Name(), view->Offset(),
                              view->Size());
        else if (wasBuffer)
            glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, 0);
    }
}

void DeviceContext::VSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views)
{
    SetShaderResources(k_Vertex, start, count, views);
}
void DeviceContext::PSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views)
{
    SetShaderResources(k_Pixel, start, count, views);
}
void DeviceContext::GSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views)
{
    SetShaderResources(k_Geometry, start, count, views);
}
void DeviceContext::CSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views)
{
    SetShaderResources(k_Compute, start, count, views);
}

// Samplers are only recorded, as the texture unit a sampler goes to depends on the program in use.
// No GL call is made, so the GL context need not be current.
void DeviceContext::SetSamplers(UINT stage, UINT start, UINT count, ID3D11SamplerState* const* samplers)
{
    ++m_Counters.samplerSets;
    StageState& s = m_Stages[stage];
    for (UINT i = 0; i < count && start + i < k_Slots; ++i)
    {
        SamplerState* sampler = samplers ? Own<SamplerState>(samplers[i]) : nullptr;
        if (s.samplers[start + i].Get() == sampler)
            continue;
        s.samplers[start + i].Assign(sampler);
        s.texturesDirty = true;
    }
}

void DeviceContext::VSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers)
{
    SetSamplers(k_Vertex, start, count, samplers);
}
void DeviceContext::PSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers)
{
    SetSamplers(k_Pixel, start, count, samplers);
}
void DeviceContext::GSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers)
{
    SetSamplers(k_Geometry, start, count, samplers);
}
void DeviceContext::CSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers)
{
    SetSamplers(k_Compute, start, count, samplers);
}

// Unlike the input setters this binds again without comparing, and it ignores the initial counts.
// The calls are counted together with the shader resource sets.
void DeviceContext::CSSetUnorderedAccessViews(UINT start, UINT count, ID3D11UnorderedAccessView* const* views,
                                              const UINT*)
{
    ++m_Counters.shaderResourceSets;
    m_Device.MakeCurrent();
    for (UINT i = 0; i < count && start + i < D3D11_PS_CS_UAV_REGISTER_COUNT; ++i)
    {
        UnorderedAccessView* view = views ? Own<UnorderedAccessView>(views[i]) : nullptr;
        m_UnorderedViews[start + i].Assign(view);
        // Views take the upper half of the compute stage's storage range, so slot 0 is binding 3 *
        // k_SlotsPerStage + 8 and cannot collide with a structured buffer in slots 0 to 7.
        const GLuint binding = k_Compute * k_SlotsPerStage + k_StructuredSlots + start + i;
        if (view)
            glBindBufferRange(GL_SHADER_STORAGE_BUFFER, binding, view->BufferResource().Name(), view->Offset(),
                              view->Size());
        else
            glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, 0);
    }
}

void DeviceContext::RSSetState(ID3D11RasterizerState* state)
{
    ++m_Counters.rasterizerStateSets;
    m_Device.MakeCurrent();
    m_Rasterizer.Assign(Own<RasterizerState>(state));
    // A null state is valid and means Direct3D's default rasterizer settings, not the previous
    // ones.
    m_Rasterizer ? m_Rasterizer->Apply() : RasterizerState::Apply(D3D11_RASTERIZER_DESC());
}

void DeviceContext::RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports)
{
    ++m_Counters.viewportSets;
    m_Device.MakeCurrent();
    // The clamped count is what RSGetViewports reports and bounds the stored copies. GL viewports
    // past it keep their old values.
    m_ViewportCount = std::min(count, D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE);
    for (UINT i = 0; i < m_ViewportCount; ++i)
    {
        const D3D11_VIEWPORT& v = viewports[i];
        m_Viewports[i] = v;
        // The rectangle goes to GL without turning it over. Rendered images keep Direct3D's top
        // row as GL's row 0, and BlitToWindow flips them when they are shown.
        glViewportIndexedf(i, v.TopLeftX, v.TopLeftY, v.Width, v.Height);
        glDepthRangeIndexed(i, v.MinDepth, v.MaxDepth);
    }
}

void DeviceContext::RSSetScissorRects(UINT count, const D3D11_RECT* rects)
{
    m_Device.MakeCurrent();
    for (UINT i = 0; i < count && i < D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE; ++i)
    {
        const D3D11_RECT& r = rects[i];
        // GL rejects a negative size and would keep the old rectangle. With left 10 and right 4
        // the width becomes 0, so an inverted rectangle lets nothing through.
        glScissorIndexed(i, r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
    }
}

void DeviceContext::OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views,
                                       ID3D11DepthStencilView* depthStencil)
{
    ++m_Counters.renderTargetSets;
    // Each call replaces the whole set: targets from `count` upward are cleared, not kept. The
    // outputs must be assigned before the loop over the stages, because IsRenderTarget looks at
    // them.
    for (UINT i = 0; i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i)
        m_RenderTargets[i].Assign(i < count && views ? Own<RenderTargetView>(views[i]) : nullptr);
    m_DepthStencil.Assign(Own<DepthStencilView>(depthStencil));
    m_FramebufferDirty = true;
    // As on Direct3D: binding an output unbinds every input view of the same resource.
    for (UINT stage = 0; stage < k_Stages; ++stage)
    {
        StageState& s = m_Stages[stage];
        for (UINT slot = 0; slot < k_Slots; ++slot)
        {
            const ShaderResourceView* view = s.views[slot].Get();
            if (view && view->Texture() && IsRenderTarget(view->Texture()))
            {
                // Only the record changes here. The texture leaves its GL unit when ApplyTextures
                // next runs for this stage.
                s.views[slot].Assign(nullptr);
                s.texturesDirty = true;
            }
        }
    }
}

void DeviceContext::OMSetBlendState(ID3D11BlendState* state, const FLOAT blendFactor[4], UINT sampleMask)
{
    ++m_Counters.blendStateSets;
    m_Device.MakeCurrent();
    m_Blend.Assign(Own<BlendState>(state));
    m_Blend ? m_Blend->Apply() : BlendState::ApplyDefault();
    static const FLOAT k_One[4] = {1, 1, 1, 1};
    // A null factor means one in all four channels. The values are copied because the caller's
    // array need not outlive the call, and OMGetBlendState returns them later.
    const FLOAT* factor = blendFactor ? blendFactor : k_One;
    std::copy(factor, factor + 4, m_BlendFactor);
    glBlendColor(factor[0], factor[1], factor[2], factor[3]);
    m_SampleMask = sampleMask;
    // The write masks belong to the blend state but are applied separately, since a missing pixel
    // shader overrides them.
    m_ColorMaskDirty = true;
}

void DeviceContext::OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencilRef)
{
    ++m_Counters.depthStencilStateSets;
    m_Device.MakeCurrent();
    m_DepthStencilState.Assign(Own<DepthStencilState>(state));
    m_StencilRef = stencilRef;
    // The reference value is handed over with the state, so changing the reference alone still
    // applies the whole state again.
    if (m_DepthStencilState)
        m_DepthStencilState->Apply(stencilRef);
    else
        DepthStencilState::Apply(D3D11_DEPTH_STENCIL_DESC(), stencilRef);
}

void DeviceContext::OMGetBlendState(ID3D11BlendState** state, FLOAT blendFactor[4], UINT* sampleMask)
{
    Hand(m_Blend, state);
    if (blendFactor)
        std::copy(m_BlendFactor, m_BlendFactor + 4, blendFactor);
    if (sampleMask)
        *sampleMask = m_SampleMask;
}

// With `viewports` null this reports how many are set. Otherwise it copies at most that many: with
// room for 8 and one set, it copies one and stores 1. The copy comes first because it still needs
// the caller's capacity from *numViewports.
void DeviceContext::RSGetViewports(UINT* numViewports, D3D11_VIEWPORT* viewports)
{
    if (!numViewports)
        return;
    if (viewports)
        std::copy(m_Viewports, m_Viewports + std::min(*numViewports, m_ViewportCount), viewports);
    *numViewports = viewports ? std::min(*numViewports, m_ViewportCount) : m_ViewportCount;
}

void DeviceContext::IAGetInputLayout(ID3D11InputLayout** layout)
{
    Hand(m_Layout, layout);
}

// The arrays are optional, one by one. Slots outside the valid range come back as null and 0, so
// the caller's arrays are filled for the full count.
void DeviceContext::IAGetVertexBuffers(UINT start, UINT count, ID3D11Buffer** buffers, UINT* strides, UINT* offsets)
{
    for (UINT i = 0; i < count; ++i)
    {
        const UINT slot = start + i;
        const bool inRange = slot < D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT;
        if (buffers)
        {
            buffers[i] = nullptr;
            if (inRange)
                Hand(m_VertexBuffers[slot], &buffers[i]);
        }
        if (strides)
            strides[i] = inRange ? m_Strides[slot] : 0;
        if (offsets)
            offsets[i] = inRange ? m_Offsets[slot] : 0;
    }
}

void DeviceContext::IAGetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY* topology)
{
    if (topology)
        *topology = m_Topology;
}

// Slots hold their shader as ID3D11DeviceChild. The cast back is valid because the caller's
// interface type matches the stage, as it did when the shader was set. No class instances are
// kept, so their number is 0.
template <class Interface>
void DeviceContext::GetShader(UINT stage, Interface** shader, UINT* numInstances)
{
    if (numInstances)
        *numInstances = 0;
    if (!shader)
        return;
    *shader = static_cast<Interface*>(m_Stages[stage].shader.Get());
    if (*shader)
        (*shader)->AddRef();
}

void DeviceContext::VSGetShader(ID3D11VertexShader** shader, ID3D11ClassInstance**, UINT* numInstances)
{
    GetShader(k_Vertex, shader, numInstances);
}

void DeviceContext::PSGetShader(ID3D11PixelShader** shader, ID3D11ClassInstance**, UINT* numInstances)
{
    GetShader(k_Pixel, shader, numInstances);
}

void DeviceContext::GSGetShader(ID3D11GeometryShader** shader, ID3D11ClassInstance**, UINT* numInstances)
{
    GetShader(k_Geometry, shader, numInstances);
}

// Entries are cleared before the range check, so slots past the end read as empty. The caller must
// release each view it gets; the similar getters below follow the same rules.
void DeviceContext::PSGetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView** views)
{
    for (UINT i = 0; views && i < count; ++i)
    {
        views[i] = nullptr;
        if (start + i < k_Slots)
            Hand(m_Stages[k_Pixel].views[start + i], &views[i]);
    }
}

void DeviceContext::VSGetConstantBuffers(UINT start, UINT count, ID3D11Buffer** buffers)
{
    for (UINT i = 0; buffers && i < count; ++i)
    {
        buffers[i] = nullptr;
        if (start + i < k_Slots)
            Hand(m_Stages[k_Vertex].constants[start + i], &buffers[i]);
    }
}

void DeviceContext::PSGetConstantBuffers(UINT start, UINT count, ID3D11Buffer** buffers)
{
    for (UINT i = 0; buffers && i < count; ++i)
    {
        buffers[i] = nullptr;
        if (start + i < k_Slots)
            Hand(m_Stages[k_Pixel].constants[start + i], &buffers[i]);
    }
}

void DeviceContext::VSGetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView** views)
{
    for (UINT i = 0; views && i < count; ++i)
    {
        views[i] = nullptr;
        if (start + i < k_Slots)
            Hand(m_Stages[k_Vertex].views[start + i], &views[i]);
    }
}

void DeviceContext::OMGetDepthStencilState(ID3D11DepthStencilState** state, UINT* stencilRef)
{
    Hand(m_DepthStencilState, state);
    if (stencilRef)
        *stencilRef = m_StencilRef;
}

void DeviceContext::RSGetState(ID3D11RasterizerState** state)
{
    Hand(m_Rasterizer, state);
}

// The texture is cleared directly, without a framebuffer, so the view need not be bound, and
// viewport, scissor and colour mask have no effect. The whole of the view's mip level is cleared.
// The lookup of the format is dereferenced unchecked and relies on views having a known format.
void DeviceContext::ClearRenderTargetView(ID3D11RenderTargetView* view, const FLOAT color[4])
{
    ++m_Counters.clears;
    if (!view || !color)
        return;
    m_Device.MakeCurrent();
    RenderTargetView* target = Own<RenderTargetView>(view);
    D3D11_RENDER_TARGET_VIEW_DESC desc;
    target->GetDesc(&desc);
    const Texture2D& texture = target->Texture();
    const GLint level = target->Level();
    const GLsizei width = GLsizei(texture.Width(level)), height = GLsizei(texture.Height(level));
    const FormatInfo& format = *FindFormat(desc.Format);
    if (format.Has(k_FormatInteger))
    {
        // Integer formats take the colour as whole numbers: 3.7 is stored as 3. For unsigned
        // formats a negative value becomes 0 first, because converting a negative float to an
        // unsigned integer is undefined in C++.
        const bool isSigned = format.vertexType == GL_INT;
        GLint values[4];
        for (int i = 0; i < 4; ++i)
            values[i] = isSigned ? GLint(color[i]) : GLint(GLuint(std::max(0.0f, color[i])));
        glClearTexSubImage(target->GlTexture(), level, 0, 0, 0, width, height, 1, GL_RGBA_INTEGER,
                           isSigned ? GL_INT : GL_UNSIGNED_INT, values);
        return;
    }
    // Texture clears store the values as given; an sRGB target stores them encoded.
    FLOAT values[4] = {color[0], color[1], color[2], color[3]};
    // Only red, green and blue are encoded; alpha is linear in sRGB formats. A clear to 0.5 stores
    // about 0.735, the same as a shader writing 0.5 with sRGB encoding on.
    if (format.internalFormat == GL_SRGB8_ALPHA8)
        for (int i = 0; i < 3; ++i)
            values[i] = LinearToSrgb(values[i]);
    glClearTexSubImage(target->GlTexture(), level, 0, 0, 0, width, height, 1, GL_RGBA, GL_FLOAT, values);
}

void DeviceContext::ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags, FLOAT depth, UINT8)
{
    ++m_Counters.clears;
    // The depth format carries no stencil, so only the depth part applies.
    if (!view || !(flags & D3D11_CLEAR_DEPTH))
        return;
    m_Device.MakeCurrent();
    DepthStencilView* target = Own<DepthStencilView>(view);
    const Texture2D& texture = target->Texture();
    const GLint level = target->Level();
    // Direct3D's depth range ends at 1, so a clear to 1.5 stores 1.0.
    const FLOAT value = std::clamp(depth, 0.0f, 1.0f);
    glClearTexSubImage(target->GlTexture(), level, 0, 0, 0, GLsizei(texture.Width(level)),
                       GLsizei(texture.Height(level)), 1, GL_DEPTH_COMPONENT, GL_FLOAT, &value);
}

// Only buffers can be mapped, and a buffer has the single subresource 0. Refused calls are counted
// as well.
HRESULT DeviceContext::Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT,
                           D3D11_MAPPED_SUBRESOURCE* mapped)
{
    ++m_Counters.maps;
    Buffer* buffer = AsBuffer(resource);
    if (!buffer || subresource != 0)
        return E_INVALIDARG;
    m_Device.MakeCurrent();
    return buffer->Map(type, mapped);
}

void DeviceContext::Unmap(ID3D11Resource* resource, UINT subresource)
{
    Buffer* buffer = AsBuffer(resource);
    if (!buffer || subresource != 0)
        return;
    m_Device.MakeCurrent();
    buffer->Unmap();
}

// Only resources with default usage are updated. The method has no return value, so other calls
// are dropped silently. The row pitch matters for textures alone.
void DeviceContext::UpdateSubresource(ID3D11Resource* resource, UINT subresource, const D3D11_BOX* box,
                                      const void* data, UINT rowPitch, UINT)
{
    if (!data)
        return;
    m_Device.MakeCurrent();
    if (Buffer* buffer = AsBuffer(resource))
    {
        if (buffer->Desc().Usage == D3D11_USAGE_DEFAULT && subresource == 0)
            buffer->Update(box, data);
        return;
    }
    if (Texture2D* texture = AsTexture(resource))
        if (texture->Desc().Usage == D3D11_USAGE_DEFAULT)
            texture->Update(subresource, box, data, rowPitch);
}

void DeviceContext::CopyResource(ID3D11Resource* destination, ID3D11Resource* source)
{
    Texture2D* to = AsTexture(destination);
    const Texture2D* from = AsTexture(source);
    if (!to || !from || to == from)
        return;
    const D3D11_TEXTURE2D_DESC& a = to->Desc();
    const D3D11_TEXTURE2D_DESC& b = from->Desc();
    // Sizes, mip counts and array sizes must agree, and the destination must not be immutable. The
    // GL formats are compared instead of the DXGI ones, so two DXGI formats that share a GL format
    // can be copied.
    if (a.Width != b.Width || a.Height != b.Height || a.MipLevels != b.MipLevels || a.ArraySize != b.ArraySize ||
        to->InternalFormat() != from->InternalFormat() || to->Desc().Usage == D3D11_USAGE_IMMUTABLE)
        return;
    m_Device.MakeCurrent();
    // Each mip level is copied separately with its own size: a 256 x 256 texture with 9 levels
    // goes from 256 x 256 down to 1 x 1.
    for (UINT level = 0; level < to->Levels(); ++level)
        glCopyImageSubData(from->Name(), GL_TEXTURE_2D, GLint(level), 0, 0, 0, to->Name(), GL_TEXTURE_2D,
                           GLint(level), 0, 0, 0, GLsizei(to->Width(level)), GLsizei(to->Height(level)), 1);
}

void DeviceContext::ApplyFramebuffer()
{
    m_FramebufferDirty = false;
    // New targets change which inputs conflict with an output, so ApplyTextures has to repeat that
    // check for each stage. This is why PrepareDraw calls this method before it applies textures.
    for (StageState& stage : m_Stages)
        stage.texturesDirty = true;
    Framebuffer key;
    bool any = false;
    for (UINT i = 0; i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i)
        if (const RenderTargetView* view = m_RenderTargets[i].Get())
        {
            key.colors[i] = view->GlTexture();
            key.levels[i] = view->Level();
            any = true;
        }
    if (m_DepthStencil)
    {
        key.depth = m_DepthStencil->GlTexture();
        key.depthLevel = m_DepthStencil->Level();
        any = true;
    }
    // With neither a colour nor a depth target, PrepareDraw skips the draw. The old framebuffer
    // stays bound in GL, and m_BoundFramebuffer still describes it.
    m_HasTargets = any;
    if (!any)
        return;
    const GLuint framebuffer = FindFramebuffer(key);
    // FindFramebuffer returns 0 for a combination that GL refuses. Drawing then would go to
    // framebuffer 0, the window, so the draw has to be blocked as well.
    m_HasTargets = framebuffer != 0;
    if (framebuffer != m_BoundFramebuffer)
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        m_BoundFramebuffer = framebuffer;
    }
}

// Framebuffers are kept and reused by their exact set of textures and mip levels. An entry stays
// until ForgetTexture removes it for one of its textures or the context is destroyed.
GLuint DeviceContext::FindFramebuffer(const Framebuffer& key)
{
    for (const Framebuffer& framebuffer : m_Framebuffers)
        if (std::memcmp(framebuffer.colors, key.colors, sizeof key.colors) == 0 &&
            std::memcmp(framebuffer.levels, key.levels, sizeof key.levels) == 0 && framebuffer.depth == key.depth &&
            framebuffer.depthLevel == key.depthLevel)
            return framebuffer.name;

    Framebuffer entry = key;
    glCreateFramebuffers(1, &entry.name);
    GLenum drawBuffers[8];
    GLsizei count = 0;
    for (GLsizei i = 0; i < 8; ++i)
    {
        // `count` ends up as the highest used slot plus one. With targets in slots 0 and 2 it is
        // 3, and the draw buffers are attachment 0, none, attachment 2. Keeping the gap lets
        // shader output 2 still reach slot 2.
        if (key.colors[i])
        {
            glNamedFramebufferTexture(entry.name, GL_COLOR_ATTACHMENT0 + i, key.colors[i], key.levels[i]);
            count = i + 1;
        }
        drawBuffers[i] = key.colors[i] ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
    }
    if (key.depth)
        glNamedFramebufferTexture(entry.name, GL_DEPTH_ATTACHMENT, key.depth, key.depthLevel);
    // A depth-only framebuffer has no colour attachments, so its draw buffer is set to none.
    if (count)
        glNamedFramebufferDrawBuffers(entry.name, count, drawBuffers);
    else
        glNamedFramebufferDrawBuffer(entry.name, GL_NONE);
    const GLenum status = glCheckNamedFramebufferStatus(entry.name, GL_DRAW_FRAMEBUFFER);
    // The refused combination is not stored, so it is tried, and reported, again the next time
    // these targets are applied.
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        std::fprintf(stderr, "D3D11: render target combination refused by GL (0x%x); draws skipped\n", status);
        glDeleteFramebuffers(1, &entry.name);
        return 0;
    }
    m_Framebuffers.push_back(entry);
    return entry.name;
}

// The range excludes `endStage`. A stage outside it keeps its dirty flag, so a compute shader set
// between draws waits for Dispatch. A stage without a shader gets program 0, which removes it from
// the pipeline.
void DeviceContext::ApplyPrograms(UINT firstStage, UINT endStage)
{
    for (UINT stage = firstStage; stage < endStage; ++stage)
    {
        StageState& s = m_Stages[stage];
        if (!s.programDirty)
            continue;
        s.programDirty = false;
        glUseProgramStages(m_Pipeline, k_StageBits[stage], s.program ? s.program->program : 0);
    }
}

// Whole textures are compared, not views, so reading one mip level while drawing into another also
// counts as a conflict.
bool DeviceContext::IsRenderTarget(const Texture2D* texture) const
{
    for (const auto& target : m_RenderTargets)
        if (target && &target->Texture() == texture)
            return true;
    return m_DepthStencil && &m_DepthStencil->Texture() == texture;
}

void DeviceContext::ApplyTextures(UINT stage)
{
    StageState& s = m_Stages[stage];
    s.texturesDirty = false;
    // Leaving the textures unapplied is fine here, since SetShader marks them dirty again when a
    // program arrives.
    if (!s.program)
        return;
    // GL joins a texture and a sampler in one unit, whereas Direct3D keeps separate slots. Each
    // entry names the two slots and the unit that the program reads them from; slots the program
    // does not use are not bound.
    for (const ShaderContainer::SamplerBinding& binding : s.program->samplers)
    {
        const ShaderResourceView* view = s.views[binding.textureSlot].Get();
        GLuint texture = view && view->Texture() ? view->GlTexture() : 0;
        // A texture cannot be read while it is being drawn into; Direct3D
        // unbinds such an input, so it reads as an empty slot.
        if (texture && stage != k_Compute && IsRenderTarget(view->Texture()))
        {
#ifndef NDEBUG
            static bool s_Warned = false;
            if (!std::exchange(s_Warned, true))
                std::fprintf(stderr, "D3D11: a texture bound as shader input is also a render target\n");
#endif
            texture = 0;
        }
        // Sampler 0 makes GL use the texture's own parameters, which serves entries that read the
        // texture without a sampler.
        GLuint sampler = 0;
        if (binding.samplerSlot != k_NoSampler)
        {
            const SamplerState* state = s.samplers[binding.samplerSlot].Get();
            sampler = state ? state->Name() : m_DefaultSampler;
        }
        const GLuint unit = binding.unit;
        // The units are shared by the stages, so the comparison is with what the unit holds now,
        // whichever stage put it there.
        if (m_UnitTextures[unit] != texture)
        {
            glBindTextureUnit(unit, texture);
            m_UnitTextures[unit] = texture;
        }
        if (m_UnitSamplers[unit] != sampler)
        {
            glBindSampler(unit, sampler);
            m_UnitSamplers[unit] = sampler;
        }
    }
}

void DeviceContext::ApplyColorMask()
{
    m_ColorMaskDirty = false;
    // Without a pixel shader nothing reaches the colour targets.
    const bool pixelShader = m_Stages[k_Pixel].program != nullptr;
    for (GLuint i = 0; i < 8; ++i)
    {
        const UINT8 mask = pixelShader ? (m_Blend ? m_Blend->WriteMask(i) : UINT8(D3D11_COLOR_WRITE_ENABLE_ALL)) : 0;
        if (m_AppliedMasks[i] == mask)
            continue;
        // Direct3D's mask bits are red 1, green 2, blue 4 and alpha 8, so a mask of 5 writes red
        // and blue.
        glColorMaski(i, (mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
        m_AppliedMasks[i] = mask;
    }
}

void DeviceContext::ApplyVertexArray()
{
    m_VertexArrayDirty = false;
    const GLuint vertexArray = m_Layout ? m_Layout->VertexArray() : m_EmptyVertexArray;
    if (vertexArray != m_BoundVertexArray)
    {
        glBindVertexArray(vertexArray);
        m_BoundVertexArray = vertexArray;
    }
    if (m_Layout)
    {
        // Visits only the slots the layout reads. Clearing the lowest set bit each round turns a
        // mask of binary 1010 into slots 1 and 3. A slot without a buffer is detached, so the
        // vertex array does not keep the one from an earlier draw.
        for (uint32_t mask = m_Layout->SlotMask(); mask; mask &= mask - 1)
        {
            const int slot = __builtin_ctz(mask);
            const Buffer* buffer = m_VertexBuffers[slot].Get();
            glVertexArrayVertexBuffer(vertexArray, slot, buffer ? buffer->Name() : 0, m_Offsets[slot],
                                      GLsizei(m_Strides[slot]));
        }
    }
    // GL stores the index buffer in the vertex array, so it is attached each time, also for the
    // empty one, which indexed draws without a layout use.
    glVertexArrayElementBuffer(vertexArray, m_IndexBuffer ? m_IndexBuffer->Name() : 0);
}

// Returns false when the draw must be skipped. The framebuffer goes first because it decides
// m_HasTargets and marks textures dirty. An early return leaves the other dirty flags set, so a
// later draw still applies them.
bool DeviceContext::PrepareDraw()
{
    m_Device.MakeCurrent();
    if (m_FramebufferDirty)
        ApplyFramebuffer();
    if (!m_HasTargets || m_Mode == k_NoMode || !m_Stages[k_Vertex].program)
        return false;
    ApplyPrograms(k_Vertex, k_Compute);
    if (m_ColorMaskDirty)
        ApplyColorMask();
    for (UINT stage = k_Vertex; stage < k_Compute; ++stage)
        if (m_Stages[stage].texturesDirty)
            ApplyTextures(stage);
    if (m_VertexArrayDirty)
        ApplyVertexArray();
    return true;
}

void DeviceContext::Draw(UINT vertexCount, UINT startVertex)
{
    ++m_Counters.draws;
    if (vertexCount == 0 || !PrepareDraw())
        return;
    glDrawArrays(m_Mode, GLint(startVertex), GLsizei(vertexCount));
}

void DeviceContext::DrawIndexed(UINT indexCount, UINT startIndex, INT baseVertex)
{
    ++m_Counters.draws;
    if (indexCount == 0 || !m_IndexBuffer || !PrepareDraw())
        return;
    // GL takes a byte offset into the index buffer, passed as a pointer. With a buffer offset of
    // 64, start index 10 and 16-bit indices it is 64 + 10 * 2 = 84. Widening before the
    // multiplication avoids a 32-bit overflow.
    const uintptr_t offset = m_IndexOffset + uintptr_t(startIndex) * m_IndexSize;
    glDrawElementsBaseVertex(m_Mode, GLsizei(indexCount), m_IndexType, reinterpret_cast<const void*>(offset),
                             baseVertex);
}

// Needs no targets or vertex state, so it applies the compute program and its textures alone. The
// drawing stages keep their dirty flags for the next draw.
void DeviceContext::Dispatch(UINT x, UINT y, UINT z)
{
    ++m_Counters.dispatches;
    if (!m_Stages[k_Compute].program || x == 0 || y == 0 || z == 0)
        return;
    m_Device.MakeCurrent();
    ApplyPrograms(k_Compute, k_Compute + 1);
    if (m_Stages[k_Compute].texturesDirty)
        ApplyTextures(k_Compute);
    glDispatchCompute(x, y, z);
    // Direct3D orders a dispatch's writes before every later read.
    glMemoryBarrier(GL_ALL_BARRIER_BITS);
}

void DeviceContext::ClearState()
{
    m_Device.MakeCurrent();
    for (UINT stage = 0; stage < k_Stages; ++stage)
    {
        // Going through the setters with null arrays also empties the GL buffer bindings, which
        // ReleaseBindings would leave in place. It then drops what is left, such as the targets,
        // vertex buffers and state objects.
        SetShader(stage, nullptr, nullptr);
        ID3D11Buffer* noBuffers[k_Slots] = {};
        ID3D11ShaderResourceView* noViews[k_Slots] = {};
        ID3D11SamplerState* noSamplers[k_Slots] = {};
        SetConstantBuffers(stage, 0, k_Slots, noBuffers);
        SetShaderResources(stage, 0, k_Slots, noViews);
        SetSamplers(stage, 0, k_Slots, noSamplers);
    }
    ID3D11UnorderedAccessView* noUnordered[D3D11_PS_CS_UAV_REGISTER_COUNT] = {};
    CSSetUnorderedAccessViews(0, D3D11_PS_CS_UAV_REGISTER_COUNT, noUnordered, nullptr);
    ReleaseBindings();
    m_Mode = k_NoMode;
    m_Topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    m_ViewportCount = 0;
    // The state objects are gone, but GL still has their settings until the defaults replace them.
    ApplyDefaultStates();
}

void DeviceContext::Flush()
{
    m_Device.MakeCurrent();
    glFlush();
}

// Wraps the texture's top level in a framebuffer from the same cache as the draws use, so
// ForgetTexture also cleans up after this.
void DeviceContext::BlitToWindow(Texture2D& texture, int windowWidth, int windowHeight)
{
    Framebuffer key;
    key.colors[0] = texture.Name();
    const GLuint source = FindFramebuffer(key);
    if (!source)
        return;
    // Blits obey the scissor test and sRGB encoding; neither belongs here.
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_FRAMEBUFFER_SRGB);
    const GLint width = GLint(texture.Width(0)), height = GLint(texture.Height(0));
    // GL counts window rows from the bottom, so the destination runs from windowHeight to 0 and
    // row 0 of the image lands at the top. Equal sizes copy pixel for pixel; others are scaled
    // linearly. The blit names its framebuffers, so the bound one and m_BoundFramebuffer stay in
    // agreement.
    glBlitNamedFramebuffer(source, 0, 0, 0, width, height, 0, windowHeight, windowWidth, 0, GL_COLOR_BUFFER_BIT,
                           width == windowWidth && height == windowHeight ? GL_NEAREST : GL_LINEAR);
    // sRGB encoding is switched on again without asking, as drawing expects it on; the scissor
    // test returns only if it was on before.
    glEnable(GL_FRAMEBUFFER_SRGB);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
}

// To be called with the name of a texture that is being deleted. The name must not be 0, as 0
// marks an empty colour slot and would match most framebuffers.
void DeviceContext::ForgetTexture(GLuint texture)
{
    for (size_t i = 0; i < m_Framebuffers.size();)
    {
        const Framebuffer& framebuffer = m_Framebuffers[i];
        const bool uses = framebuffer.depth == texture ||
                          std::find(std::begin(framebuffer.colors), std::end(framebuffer.colors), texture) !=
                              std::end(framebuffer.colors);
        if (!uses)
        {
            ++i;
            continue;
        }
        // Deleting the bound framebuffer makes GL fall back to framebuffer 0. The record follows,
        // and the dirty flag makes the next draw bind a proper one.
        if (framebuffer.name == m_BoundFramebuffer)
        {
            m_BoundFramebuffer = 0;
            m_FramebufferDirty = true;
        }
        glDeleteFramebuffers(1, &framebuffer.name);
        // The last entry fills the gap and the index stays put, so the moved entry is checked
        // next. The GL name has to be deleted before this line, as `framebuffer` refers to the
        // entry being overwritten.
        m_Framebuffers[i] = m_Framebuffers.back();
        m_Framebuffers.pop_back();
    }
    // GL unbinds a deleted texture from its units. If the old number stayed here, a new texture
    // given the same number would seem to be bound already.
    for (GLuint& unit : m_UnitTextures)
        if (unit == texture)
            unit = 0;
}

// The same rule as for textures: a unit that still listed the deleted sampler would skip binding a
// new one with the same number.
void DeviceContext::ForgetSampler(GLuint sampler)
{
    for (GLuint& unit : m_UnitSamplers)
        if (unit == sampler)
            unit = 0;
}

// Deleting the bound vertex array leaves GL with none bound, so the next draw has to bind one and
// attach its buffers again.
void DeviceContext::ForgetVertexArray(GLuint vertexArray)
{
    if (m_BoundVertexArray == vertexArray)
    {
        m_BoundVertexArray = 0;
        m_VertexArrayDirty = true;
    }
}
}
