#pragma once

// The device: owner of the GL context every object of it draws with.

#include "D3D11/ComObject.h"
#include "D3D11/D3D11.h"
#include "D3D11/DeviceContext.h"
#include "D3D11/GLContext.h"

#include <atomic>
#include <memory>

namespace Vireo::D3D11
{
// The device counts two kinds of reference: the caller's (AddRef/Release,
// shared with the immediate context) and its children's. When the caller's
// count reaches zero the context drops what it has bound; the GL context
// goes when the last child is gone as well.
class Device final : public ID3D11Device
{
public:
    // Null and `error` filled when no GL context can be made.
    static Device* Create(SDL_Window* window, D3D_FEATURE_LEVEL level, std::string& error);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    void AddChild() { m_Children.fetch_add(1, std::memory_order_relaxed); }
    void ReleaseChild();

    HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                         ID3D11Buffer** buffer) override;
    HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                            ID3D11Texture2D** texture) override;
    HRESULT CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                     ID3D11ShaderResourceView** view) override;
    HRESULT CreateUnorderedAccessView(ID3D11Resource* resource, const D3D11_UNORDERED_ACCESS_VIEW_DESC* desc,
                                      ID3D11UnorderedAccessView** view) override;
    HRESULT CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                   ID3D11RenderTargetView** view) override;
    HRESULT CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                   ID3D11DepthStencilView** view) override;
    HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT numElements, const void* bytecode,
                              SIZE_T length, ID3D11InputLayout** layout) override;
    HRESULT CreateVertexShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                               ID3D11VertexShader** shader) override;
    HRESULT CreateGeometryShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                                 ID3D11GeometryShader** shader) override;
    HRESULT CreatePixelShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                              ID3D11PixelShader** shader) override;
    HRESULT CreateHullShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                             ID3D11HullShader** shader) override;
    HRESULT CreateComputeShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                                ID3D11ComputeShader** shader) override;
    HRESULT CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state) override;
    HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** state) override;
    HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state) override;
    HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state) override;
    D3D_FEATURE_LEVEL GetFeatureLevel() override { return m_FeatureLevel; }
    void GetImmediateContext(ID3D11DeviceContext** context) override;

    GLContext& Gl() { return *m_Gl; }
    void MakeCurrent() { m_Gl->MakeCurrent(); }
    DeviceContext& Context() { return m_Context; }

private:
    Device(std::unique_ptr<GLContext> gl, D3D_FEATURE_LEVEL level);
    ~Device();

    template <class Interface>
    HRESULT CreateShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage, Interface** shader);

    std::atomic<ULONG> m_References{1};
    std::atomic<ULONG> m_Children{0};
    std::unique_ptr<GLContext> m_Gl;
    D3D_FEATURE_LEVEL m_FeatureLevel;
    DeviceContext m_Context;
};

// Base of every object a device creates: keeps its device (and so the GL
// context) alive until the object is gone.
template <class Interface, class... Bases>
class DeviceChild : public ComObject<Interface, Bases..., ID3D11DeviceChild>
{
public:
    void GetDevice(ID3D11Device** device) override
    {
        m_Device->AddRef();
        *device = m_Device;
    }
    Device& Owner() const { return *m_Device; }

protected:
    explicit DeviceChild(Device& device) : m_Device(&device) { device.AddChild(); }
    ~DeviceChild() override { m_Device->ReleaseChild(); }

    Device* m_Device;
};
}
