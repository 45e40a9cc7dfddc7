/*
 * Answers reflection queries about a compiled shader from the container parsed out of its bytes.
 * D3DReflect checks the requested interface, reads the bytes into a container and moves that into
 * a ShaderReflection, which owns it from then on. The queries are therefore plain lookups that
 * change nothing in the object, and a container that can't be read fails before any object exists.
 */
#include "D3DX11/D3DCompiler.h"

#include "D3D11/ComObject.h"
#include "ShaderContainer/ShaderContainer.h"

#include <new>

namespace
{
class ShaderReflection final : public Vireo::D3D11::ComObject<ID3D11ShaderReflection>
{
public:
    explicit ShaderReflection(Vireo::ShaderContainer::Container container) : m_Container(std::move(container)) {}

    HRESULT GetDesc(D3D11_SHADER_DESC* desc) override
    {
        if (!desc)
            return E_INVALIDARG;
        *desc = D3D11_SHADER_DESC{};
        // The shader type goes in the high 16 bits, the major version in bits 4 to 7 and the minor
        // in bits 0 to 3. A vertex shader (type 1) gives 0x00010040, model 4.0.
        desc->Version = VersionType() << 16 | 4 << 4;
        desc->Creator = "Vireo HLSL compiler";
        desc->InputParameters = static_cast<UINT>(m_Container.inputs.size());
        desc->BoundResources = static_cast<UINT>(m_Container.samplers.size());
        return S_OK;
    }

    HRESULT GetInputParameterDesc(UINT index, D3D11_SIGNATURE_PARAMETER_DESC* desc) override
    {
        if (!desc || index >= m_Container.inputs.size())
            return E_INVALIDARG;
        const auto& input = m_Container.inputs[index];
        *desc = D3D11_SIGNATURE_PARAMETER_DESC{};
        // Points into the container's own string, so the name is valid only while this reflection
        // object lives.
        desc->SemanticName = input.semanticName.c_str();
        desc->SemanticIndex = input.semanticIndex;
        desc->Register = input.location;
        desc->ComponentType = static_cast<D3D_REGISTER_COMPONENT_TYPE>(input.componentType);
        desc->Mask = static_cast<BYTE>(input.mask);
        desc->ReadWriteMask = static_cast<BYTE>(input.mask);
        return S_OK;
    }

private:
    UINT VersionType() const
    {
        using Vireo::ShaderContainer::Stage;
        switch (m_Container.stage)
        {
        case Stage::Vertex: return D3D11_SHVER_VERTEX_SHADER;
        case Stage::Pixel: return D3D11_SHVER_PIXEL_SHADER;
        case Stage::Geometry: return D3D11_SHVER_GEOMETRY_SHADER;
        case Stage::Compute: return D3D11_SHVER_COMPUTE_SHADER;
        case Stage::Hull: return D3D11_SHVER_HULL_SHADER;
        case Stage::Domain: return D3D11_SHVER_DOMAIN_SHADER;
        }
        return D3D11_SHVER_VERTEX_SHADER;
    }

    ~ShaderReflection() override = default;

    Vireo::ShaderContainer::Container m_Container;
};
}

HRESULT D3DReflect(LPCVOID data, SIZE_T size, REFIID iid, void** reflector)
{
    // The output is cleared before the other checks, so every later failure leaves null in it.
    if (!reflector)
        return E_POINTER;
    *reflector = nullptr;
    if (!(iid == __uuidof(ID3D11ShaderReflection)))
        return E_NOINTERFACE;
    Vireo::ShaderContainer::Container container;
    if (!Vireo::ShaderContainer::Read(data, size, container))
        return E_FAIL;
    auto* reflection = new (std::nothrow) ShaderReflection(std::move(container));
    if (!reflection)
        return E_OUTOFMEMORY;
    *reflector = static_cast<ID3D11ShaderReflection*>(reflection);
    return S_OK;
}
