/*
 * Keeps a dynamic vertex buffer of fixed capacity filled from the caller's array, which is read at
 * creation and again on updates, so it must stay alive until Destroy.
 */
#include "ZRV_Engine/ImGuiMesh.h"

#include "D3D11/D3D11.h"

#include <algorithm>
#include <cstring>

namespace ZRV_CORE
{
ImGuiMesh::ImGuiMesh(void* vertices, unsigned capacity) : m_RawVertices(vertices)
{
    VertexCount = capacity;
    VertexStride = k_Stride;
    VertexOffset = 0;
}

bool ImGuiMesh::CreateVertexBuffer(ID3D11Device* device)
{
    D3D11_BUFFER_DESC desc;
    ZeroMemory(&desc, sizeof(desc));
    desc.ByteWidth = VertexCount * k_Stride;
    desc.Usage = D3D11_USAGE_DYNAMIC;
    desc.BindFlags = D3D11_BIND_VERTEX_BUFFER;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    D3D11_SUBRESOURCE_DATA data;
    ZeroMemory(&data, sizeof(data));
    // The whole capacity is read here: for 1000 vertices the array must already hold 36,000 bytes.
    data.pSysMem = m_RawVertices;
    return !FAILED(device->CreateBuffer(&desc, &data, &VertexBuffer));
}

void ImGuiMesh::UpdateBuffer(ID3D11DeviceContext* context)
{
    if (!VertexBuffer || !m_RawVertices)
        return;
    // With a capacity of 1000, a count of 1200 becomes 1000, and the getter then returns that too.
    m_CurrentVertexCount = std::min(m_CurrentVertexCount, VertexCount);
    D3D11_MAPPED_SUBRESOURCE mapped;
    if (FAILED(context->Map(VertexBuffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
        return;
    std::memcpy(mapped.pData, m_RawVertices, size_t(m_CurrentVertexCount) * k_Stride);
    context->Unmap(VertexBuffer, 0);
}

void ImGuiMesh::Destroy()
{
    DestroyBuffers();
    m_RawVertices = nullptr;
}
}
