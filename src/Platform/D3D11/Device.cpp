/*
 * Creates the Direct3D objects on top of a GL context and decides when that context may go. Most
 * creation methods make the context current, let the object's class validate the description, and
 * pass the result with a construction lambda to Finish; shaders and input layouts take their own
 * route to the same return codes. Lifetime rests on two counters, one for callers and one for
 * child objects, and the device deletes itself once both are zero. The immediate context is a
 * member of the device and shares the callers' counter.
 */
#include "D3D11/Device.h"

#include "D3D11/Resources.h"
#include "D3D11/Shaders.h"
#include "D3D11/States.h"
#include "D3D11/Views.h"

namespace Vireo::D3D11
{
namespace
{
// The shared tail of every Create*: S_FALSE when the caller only validates.
template <class Impl, class Interface, class Make>
HRESULT Finish(HRESULT validation, Interface** out, Make make)
{
    // The lambdas passed as `make` dereference the description, so they may run only after
    // validation has succeeded. On failure the caller's pointer is cleared, which keeps it from
    // releasing a stale one.
    if (FAILED(validation))
    {
        if (out)
            *out = nullptr;
        return validation;
    }
    if (!out)
        return S_FALSE;
    *out = make();
    return S_OK;
}
}

// The returned device starts with one reference, which belongs to the caller. On failure nothing
// has been allocated that the caller must free.
Device* Device::Create(SDL_Window* window, D3D_FEATURE_LEVEL level, std::string& error)
{
    std::unique_ptr<GLContext> gl = GLContext::Create(window, error);
    if (!gl)
        return nullptr;
    return new Device(std::move(gl), level);
}

// The context member receives a device that is still under construction, so its constructor only
// stores the reference. Its GL objects are made in the body, once m_Gl exists and is current.
Device::Device(std::unique_ptr<GLContext> gl, D3D_FEATURE_LEVEL level)
    : m_Gl(std::move(gl)), m_FeatureLevel(level), m_Context(*this)
{
    m_Gl->MakeCurrent();
    m_Context.CreateGlObjects();
}

// The body runs before the members are destroyed, so the GL names are deleted while their GL
// context still exists. That context may not be the current one at this point, so it is made
// current first.
Device::~Device()
{
    m_Gl->MakeCurrent();
    m_Context.DestroyGlObjects();
}

HRESULT Device::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    // IUnknown gets the same pointer as ID3D11Device, because COM callers compare IUnknown
    // pointers to tell whether two interfaces belong to one object.
    if (iid == __uuidof(ID3D11Device) || iid == __uuidof(IUnknown))
    {
        *object = static_cast<ID3D11Device*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG Device::AddRef()
{
    return m_References.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The device is not deleted here directly, even at zero. With no children left, the temporary
// child brings m_Children from 1 to 0 and ReleaseChild deletes the device; if the caller still
// holds a texture, the count stops at 1 and that texture's destructor finishes the job later.
ULONG Device::Release()
{
    const ULONG left = m_References.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
    {
        // Hold the device while the bound objects go, as they release it too.
        AddChild();
        m_Context.ReleaseBindings();
        ReleaseChild();
    }
    // The device may be deleted by now, so only the local copy of the count may be read.
    return left;
}

// fetch_sub returns the value from before the subtraction, so 1 means this was the last child. The
// last child going while callers still hold references deletes nothing; Release brings the device
// back here later.
void Device::ReleaseChild()
{
    if (m_Children.fetch_sub(1, std::memory_order_acq_rel) == 1 && m_References.load() == 0)
        delete this;
}

// The context has no count of its own, so the reference taken for the caller is one on the device.
void Device::GetImmediateContext(ID3D11DeviceContext** context)
{
    AddRef();
    *context = &m_Context;
}

HRESULT Device::CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                             ID3D11Buffer** buffer)
{
    MakeCurrent();
    return Finish<Buffer>(Buffer::Validate(desc, initialData), buffer,
                          [&] { return new Buffer(*this, *desc, initialData); });
}

HRESULT Device::CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                                ID3D11Texture2D** texture)
{
    MakeCurrent();
    return Finish<Texture2D>(Texture2D::Validate(desc, initialData), texture,
                             [&] { return new Texture2D(*this, *desc, initialData); });
}

HRESULT Device::CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                         ID3D11ShaderResourceView** view)
{
    MakeCurrent();
    // Finish's arguments are evaluated before its body runs, so Validate has finished with `full`
    // by the time the lambda reads it. The view is built from `full` and not from `desc`.
    D3D11_SHADER_RESOURCE_VIEW_DESC full;
    return Finish<ShaderResourceView>(ShaderResourceView::Validate(resource, desc, full), view,
                                      [&] { return new ShaderResourceView(*resource, full); });
}

HRESULT Device::CreateUnorderedAccessView(ID3D11Resource* resource, const D3D11_UNORDERED_ACCESS_VIEW_DESC* desc,
                                          ID3D11UnorderedAccessView** view)
{
    MakeCurrent();
    D3D11_UNORDERED_ACCESS_VIEW_DESC full;
    // AsBuffer can return null, so the dereference relies on Validate having refused a resource
    // that is not a buffer. The render target and depth views below rely on the same for
    // AsTexture.
    return Finish<UnorderedAccessView>(UnorderedAccessView::Validate(resource, desc, full), view,
                                       [&] { return new UnorderedAccessView(*AsBuffer(resource), full); });
}

HRESULT Device::CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                       ID3D11RenderTargetView** view)
{
    MakeCurrent();
    D3D11_RENDER_TARGET_VIEW_DESC full;
    return Finish<RenderTargetView>(RenderTargetView::Validate(resource, desc, full), view,
                                    [&] { return new RenderTargetView(*AsTexture(resource), full); });
}

HRESULT Device::CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                       ID3D11DepthStencilView** view)
{
    MakeCurrent();
    D3D11_DEPTH_STENCIL_VIEW_DESC full;
    return Finish<DepthStencilView>(DepthStencilView::Validate(resource, desc, full), view,
                                    [&] { return new DepthStencilView(*AsTexture(resource), full); });
}

HRESULT Device::CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT numElements, const void* bytecode,
                                  SIZE_T length, ID3D11InputLayout** layout)
{
    // The layout class validates and builds in one step, and a null target asks it to validate
    // only. Starting from null means that a failure that stores nothing still hands null to the
    // caller.
    InputLayout* created = nullptr;
    const HRESULT hr = InputLayout::Create(*this, elements, numElements, bytecode, length, layout ? &created : nullptr);
    if (layout)
        *layout = created;
    return hr;
}

// The stage follows from the interface type at compile time, with compute as the fallback for a
// type that is not listed. Feature levels compare as numbers, so 10_1 (0xa100) is below 11_0
// (0xb000) and refuses hull shaders.
template <class Interface>
HRESULT Device::CreateShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage, Interface** shader)
{
    static constexpr ShaderContainer::Stage k_Stage = std::is_same_v<Interface, ID3D11VertexShader>
                                                          ? ShaderContainer::Stage::Vertex
                                                      : std::is_same_v<Interface, ID3D11PixelShader>
                                                          ? ShaderContainer::Stage::Pixel
                                                      : std::is_same_v<Interface, ID3D11GeometryShader>
                                                          ? ShaderContainer::Stage::Geometry
                                                      : std::is_same_v<Interface, ID3D11HullShader>
                                                          ? ShaderContainer::Stage::Hull
                                                          : ShaderContainer::Stage::Compute;
    // Clearing the result first covers every early return below.
    if (shader)
        *shader = nullptr;
    // Class linkage is not offered; the hull stage needs feature level 11_0.
    if (linkage || (k_Stage == ShaderContainer::Stage::Hull && m_FeatureLevel < D3D_FEATURE_LEVEL_11_0))
        return E_INVALIDARG;
    MakeCurrent();
    ShaderProgram program;
    const HRESULT hr = BuildProgram(bytecode, length, k_Stage, program);
    if (FAILED(hr))
        return hr;
    // Validating a shader means building it, so a GL program exists even when the caller wants no
    // object. It has no owner here and would leak if it were not deleted.
    if (!shader)
    {
        glDeleteProgram(program.program);
        return S_FALSE;
    }
    *shader = new Shader<Interface>(*this, std::move(program));
    return S_OK;
}

// The public shader methods differ only in the interface type, from which CreateShader is deduced
// together with its stage.
HRESULT Device::CreateVertexShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                                   ID3D11VertexShader** shader)
{
    return CreateShader(bytecode, length, linkage, shader);
}

HRESULT Device::CreateGeometryShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                                     ID3D11GeometryShader** shader)
{
    return CreateShader(bytecode, length, linkage, shader);
}

HRESULT Device::CreatePixelShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                                  ID3D11PixelShader** shader)
{
    return CreateShader(bytecode, length, linkage, shader);
}

HRESULT Device::CreateHullShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                                 ID3D11HullShader** shader)
{
    return CreateShader(bytecode, length, linkage, shader);
}

HRESULT Device::CreateComputeShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                                    ID3D11ComputeShader** shader)
{
    return CreateShader(bytecode, length, linkage, shader);
}

// Nothing here looks for an earlier object with the same description, so two equal descriptions
// give two objects. The context compares pointers and treats them as different.
HRESULT Device::CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state)
{
    MakeCurrent();
    return Finish<BlendState>(BlendState::Validate(desc), state, [&] { return new BlendState(*this, *desc); });
}

HRESULT Device::CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** state)
{
    MakeCurrent();
    return Finish<DepthStencilState>(DepthStencilState::Validate(desc), state,
                                     [&] { return new DepthStencilState(*this, *desc); });
}

HRESULT Device::CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state)
{
    MakeCurrent();
    return Finish<RasterizerState>(RasterizerState::Validate(desc), state,
                                   [&] { return new RasterizerState(*this, *desc); });
}

HRESULT Device::CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state)
{
    MakeCurrent();
    return Finish<SamplerState>(SamplerState::Validate(desc), state, [&] { return new SamplerState(*this, *desc); });
}
}
