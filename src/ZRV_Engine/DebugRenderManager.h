#pragma once

#include "D3D11/D3D11.h"
#include "ZRV_Engine/DebugRenderSpace.h"
#include "ZRV_Engine/MathTypes.h"

namespace ZRV_CORE
{
// One debug line vertex: position and RGBA colour, 28 bytes.
struct DebugVertex
{
    Vector3 Position;
    Vector4 Color;
};
static_assert(sizeof(DebugVertex) == 28);

// The frame's debug lines, one array per space, drawn as line lists.
class DebugRenderManager
{
public:
    static constexpr unsigned k_SpaceCount = 3;

    // Ends the process when a buffer cannot be made.
    void CreateDebugRender(ID3D11Device* device);
    void Destroy();
    // Ends the process when the buffer cannot be mapped.
    void UpdateBuffers(ID3D11DeviceContext* context, ZRV_Engine::DebugRenderSpace space);
    void Render(ID3D11DeviceContext* context, ZRV_Engine::DebugRenderSpace space);
    void ResetDebugLines();
    unsigned GetVertexCount(ZRV_Engine::DebugRenderSpace space) const;
    unsigned GetSpaceCapacity() const { return m_Capacity / k_SpaceCount; }
    const DebugVertex* GetVertices(ZRV_Engine::DebugRenderSpace space) const;

    // Each shape is queued whole or, when it does not fit its space, not at all.
    void DrawLine(const Vector3& from, const Vector4& fromColor, const Vector3& to, const Vector4& toColor,
                  ZRV_Engine::DebugRenderSpace space);
    void DrawLine(const Vector3& from, const Vector4& fromColor, const Vector3& to, const Vector4& toColor,
                  const Matrix4& matrix, ZRV_Engine::DebugRenderSpace space);
    void DrawCube(const Vector3& centre, float halfSize, const Vector4& color, ZRV_Engine::DebugRenderSpace space);
    void DrawCube(const Vector3& centre, const Matrix4& matrix, float halfSize, const Vector4& color,
                  ZRV_Engine::DebugRenderSpace space);
    void DrawRect(const Vector3& centre, float halfWidth, float halfHeight, float halfDepth, const Vector4& color,
                  ZRV_Engine::DebugRenderSpace space);
    void DrawRect(const Vector3& centre, const Matrix4& matrix, float halfWidth, float halfHeight, float halfDepth,
                  const Vector4& color, ZRV_Engine::DebugRenderSpace space);
    void DrawRect(const Vector3& centre, const Vector3& halfExtents, const Vector4& color,
                  ZRV_Engine::DebugRenderSpace space);
    void DrawRect(const Vector3& centre, const Matrix4& matrix, const Vector3& halfExtents, const Vector4& color,
                  ZRV_Engine::DebugRenderSpace space);
    void DrawAABB(const AABB& box, const Vector4& color, ZRV_Engine::DebugRenderSpace space);
    void DrawAABB(const AABB& box, const Matrix4& matrix, const Vector4& color, ZRV_Engine::DebugRenderSpace space);
    void DrawSphere(const Vector3& centre, float radius, const Vector4& color, ZRV_Engine::DebugRenderSpace space);
    void DrawSphere(const Vector3& centre, const Matrix4& matrix, float radius, const Vector4& color,
                    ZRV_Engine::DebugRenderSpace space);

private:
    void CreateBuffers(ID3D11Device* device);
    // Room for `count` more vertices in the space.
    bool Fits(ZRV_Engine::DebugRenderSpace space, unsigned count) const;
    void Push(ZRV_Engine::DebugRenderSpace space, const Vector3& position, const Vector4& color);
    void QueueBox(const Vector3& centre, const Matrix4* matrix, const Vector3& half, const Vector4& color,
                  ZRV_Engine::DebugRenderSpace space);

    unsigned m_Capacity = 2500000;
    unsigned m_Counts[k_SpaceCount] = {};
    DebugVertex* m_Vertices[k_SpaceCount] = {};
    ID3D11Buffer* m_Buffers[k_SpaceCount] = {};
};
}
