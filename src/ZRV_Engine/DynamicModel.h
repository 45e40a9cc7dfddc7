#pragma once

#include "ZRV_Engine/Model3D.h"
#include "ZRV_Engine/ShardVertex.h"

namespace ZRV_CORE
{
// The shard triangles of one frame: a fixed CPU array and dynamic vertex buffer,
// refilled through AddTriangle and emptied with Reset.
class DynamicModel : public Model3D
{
public:
    static constexpr uint32_t k_Capacity = 132000;

    bool CreateBuffers(ID3D11Device* device) override;

    // Writes position, texture coordinate and normal of three vertices at the
    // cursor; false (nothing written) when fewer than three vertices are free.
    bool AddTriangle(const ZRV_Engine::ShardVertex& a, const ZRV_Engine::ShardVertex& b,
                     const ZRV_Engine::ShardVertex& c);
    void Reset() { m_Cursor = 0; }
    // Vertices written since the last Reset.
    uint32_t GetCursor() const { return m_Cursor; }
    ID3D11Buffer* GetBufferResource() const { return m_Mesh ? m_Mesh->VertexBuffer : nullptr; }

private:
    uint32_t m_Cursor = 0;
};
}
