/*
 * Prepares a fixed-size vertex array with a matching GPU buffer and appends triangles to the array
 * at a cursor. Appending touches CPU memory only; the caller has to copy the filled part into the
 * buffer before drawing.
 */
#include "ZRV_Engine/DynamicModel.h"

#include "ZRV_Engine/Vertex.h"

#include <cstring>

namespace ZRV_CORE
{
bool DynamicModel::CreateBuffers(ID3D11Device* device)
{
    Mesh* mesh = m_Mesh;
    if (!mesh)
        return false;
    mesh->DestroyBuffers();
    mesh->VertexStride = sizeof(Vertex);
    mesh->VertexOffset = 0;
    mesh->Vertices.assign(size_t(k_Capacity) * sizeof(Vertex), 0);
    mesh->VertexCount = k_Capacity;
    m_Cursor = 0;
    mesh->VertexBuffer = CreateVertexBuffer(device, mesh->Vertices.data(), mesh->Vertices.size(), true);
    return mesh->VertexBuffer != nullptr;
}

bool DynamicModel::AddTriangle(const ZRV_Engine::ShardVertex& a, const ZRV_Engine::ShardVertex& b,
                               const ZRV_Engine::ShardVertex& c)
{
    Mesh* mesh = m_Mesh;
    const size_t capacity = mesh ? mesh->Vertices.size() / sizeof(Vertex) : 0;
    // Without a mesh the capacity is 0 and the call fails. With room for 132000 vertices, the last
    // triangle fits at cursor 131997.
    if (size_t(m_Cursor) + 3 > capacity)
        return false;
    Vertex* vertices = reinterpret_cast<Vertex*>(mesh->Vertices.data());
    for (const ZRV_Engine::ShardVertex* source : {&a, &b, &c})
    {
        Vertex& target = vertices[m_Cursor++];
        target.Position = source->Position;
        target.TexCoord = source->TexCoord;
        target.Normal = source->Normal;
    }
    return true;
}
}
