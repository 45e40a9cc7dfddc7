/*
 * Forwards loading, binding and queries to the one mesh a model owns, and turns the mesh's CPU
 * arrays into Direct3D 11 buffers. The mesh pointer is null until a derived class's CreateMesh and
 * again after Destroy, so the functions here test it first and answer with zero, null, false or an
 * empty result. The usual order is CreateMesh, LoadModel, CreateBuffers, then Render before each
 * draw call. Pointers handed out by the getters point into the mesh and end with it.
 */
#include "ZRV_Engine/Model.h"

#include "D3D11/D3D11.h"

namespace ZRV_CORE
{
Model::~Model()
{
    // Inside a destructor the call resolves to this class's Destroy, so a derived override does
    // not run from here.
    Destroy();
}

void Model::Destroy()
{
    if (!m_Mesh)
        return;
    // Must run before the delete: a virtual call made from the base destructor would no longer
    // reach the derived mesh.
    m_Mesh->Destroy();
    delete m_Mesh;
    // Makes a second Destroy do nothing, such as the destructor's after an explicit call.
    m_Mesh = nullptr;
}

bool Model::LoadModel(const char* filePath)
{
    // Needs CreateMesh first; without a mesh this is false and no message is printed.
    return m_Mesh && m_Mesh->LoadModel(filePath);
}

void Model::DestroyBuffers()
{
    if (m_Mesh)
        m_Mesh->DestroyBuffers();
}

void Model::Render(ID3D11DeviceContext* context) const
{
    IASetVertexBuffer(context);
    IASetIndexBuffer(context);
    IASetPrimitiveTopology(context);
}

void Model::IASetPrimitiveTopology(ID3D11DeviceContext* context) const
{
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
}

void Model::IASetVertexBuffer(ID3D11DeviceContext* context) const
{
    if (!m_Mesh)
        return;
    ID3D11Buffer* buffers[] = {m_Mesh->VertexBuffer};
    const UINT strides[] = {m_Mesh->VertexStride};
    const UINT offsets[] = {m_Mesh->VertexOffset};
    context->IASetVertexBuffers(0, 1, buffers, strides, offsets);
}

void Model::IASetIndexBuffer(ID3D11DeviceContext* context) const
{
    // Without an index buffer the context keeps the one bound before, which non-indexed draws
    // ignore.
    if (m_Mesh && m_Mesh->IndexBuffer)
        context->IASetIndexBuffer(m_Mesh->IndexBuffer, DXGI_FORMAT_R32_UINT, 0);
}

unsigned Model::GetVertexCount() const
{
    return m_Mesh ? m_Mesh->VertexCount : 0;
}

unsigned Model::GetIndexCount() const
{
    return m_Mesh ? m_Mesh->IndexCount : 0;
}

unsigned Model::GetMaterialCount() const
{
    return m_Mesh ? m_Mesh->MaterialCount : 0;
}

const ModelSubset* Model::GetModelSubset() const
{
    // Null stands for both no mesh and no subsets, so callers need a single test.
    return m_Mesh && !m_Mesh->Subsets.empty() ? m_Mesh->Subsets.data() : nullptr;
}

const ZRV_Engine::Material3D* Model::GetMaterials() const
{
    return m_Mesh && !m_Mesh->Materials.empty() ? m_Mesh->Materials.data() : nullptr;
}

AABB Model::GetModelAABB() const
{
    return m_Mesh ? AABB(m_Mesh->Center, m_Mesh->HalfExtents) : AABB();
}

void Model::CopyMaterialData(std::vector<ZRV_Engine::Material3D>& outMaterials) const
{
    outMaterials.clear();
    if (m_Mesh)
        outMaterials = m_Mesh->Materials;
}

void Model::CopyMaterialData(std::vector<ZRV_Engine::Material3D*>& outMaterials) const
{
    // The pointers must come from new or be null, and no one else may still use them, even when
    // there is no mesh to copy from.
    for (ZRV_Engine::Material3D* material : outMaterials)
        delete material;
    outMaterials.clear();
    if (!m_Mesh)
        return;
    for (const ZRV_Engine::Material3D& material : m_Mesh->Materials)
        outMaterials.push_back(new ZRV_Engine::Material3D(material));
}

bool Model::CreateMeshVertexBuffer(ID3D11Device* device)
{
    if (!m_Mesh)
        return false;
    // Releases the index buffer as well, so a derived class that needs one must create it after
    // this call.
    m_Mesh->DestroyBuffers();
    // An empty mesh counts as success; passed on, its size of zero would be refused and look like
    // a device failure.
    if (m_Mesh->VertexCount == 0)
        return true;
    m_Mesh->VertexBuffer = CreateVertexBuffer(device, m_Mesh->Vertices.data(), m_Mesh->Vertices.size(), false);
    return m_Mesh->VertexBuffer != nullptr;
}

ID3D11Buffer* Model::CreateVertexBuffer(ID3D11Device* device, const void* data, size_t size, bool dynamic)
{
    // ByteWidth has 32 bits: a size of 4294967296 would be cut to 0, so anything above UINT32_MAX
    // is refused.
    if (!device || size == 0 || size > UINT32_MAX)
        return nullptr;
    D3D11_BUFFER_DESC desc;
    desc.ByteWidth = UINT(size);
    desc.Usage = dynamic ? D3D11_USAGE_DYNAMIC : D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_VERTEX_BUFFER;
    // Mapping for CPU writes needs this flag together with dynamic usage; a default buffer takes
    // no CPU access.
    desc.CPUAccessFlags = dynamic ? UINT(D3D11_CPU_ACCESS_WRITE) : 0u;
    D3D11_SUBRESOURCE_DATA initial;
    initial.pSysMem = data;
    ID3D11Buffer* buffer = nullptr;
    if (device->CreateBuffer(&desc, &initial, &buffer) != S_OK)
        return nullptr;
    return buffer;
}

ID3D11Buffer* Model::CreateIndexBuffer(ID3D11Device* device, const std::vector<uint32_t>& indices)
{
    if (!device || indices.empty())
        return nullptr;
    D3D11_BUFFER_DESC desc;
    // Four bytes per index, matching the R32_UINT format used when binding: 6 indices give 24
    // bytes.
    desc.ByteWidth = UINT(indices.size() * sizeof(uint32_t));
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_INDEX_BUFFER;
    D3D11_SUBRESOURCE_DATA initial;
    initial.pSysMem = indices.data();
    ID3D11Buffer* buffer = nullptr;
    if (device->CreateBuffer(&desc, &initial, &buffer) != S_OK)
        return nullptr;
    return buffer;
}
}
