/*
 * Collects debug shapes as line vertices in one fixed-size CPU array per space, then copies them
 * to a matching dynamic vertex buffer for drawing. Each shape first asks Fits for its whole vertex
 * count and is queued completely or not at all; Push then appends without checking. For each space
 * the pass reads the count, calls UpdateBuffers and Render, and issues the draw itself.
 * ResetDebugLines empties the queues for the next frame.
 */
#include "ZRV_Engine/DebugRenderManager.h"

#include "ZRV_Engine/SafeRelease.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace ZRV_CORE
{
using ZRV_Engine::DebugRenderSpace;

namespace
{
// The unsigned cast turns a negative value into a very large one, so one comparison rejects both
// ends of the range.
bool ValidSpace(DebugRenderSpace space)
{
    return unsigned(space) < DebugRenderManager::k_SpaceCount;
}
}

void DebugRenderManager::CreateDebugRender(ID3D11Device* device)
{
    CreateBuffers(device);
}

// Run Destroy before creating a second time, because the pointers are overwritten here. A failure
// ends the program, so later code can rely on the buffers.
void DebugRenderManager::CreateBuffers(ID3D11Device* device)
{
    const unsigned perSpace = GetSpaceCapacity();
    for (unsigned space = 0; space < k_SpaceCount; ++space)
    {
        m_Vertices[space] = new DebugVertex[perSpace]();
        D3D11_BUFFER_DESC desc;
        ZeroMemory(&desc, sizeof(desc));
        desc.ByteWidth = perSpace * UINT(sizeof(DebugVertex));
        // Dynamic with CPU write access is what lets UpdateBuffers map the buffer with discard.
        desc.Usage = D3D11_USAGE_DYNAMIC;
        desc.BindFlags = D3D11_BIND_VERTEX_BUFFER;
        desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
        D3D11_SUBRESOURCE_DATA data;
        ZeroMemory(&data, sizeof(data));
        data.pSysMem = m_Vertices[space];
        if (FAILED(device->CreateBuffer(&desc, &data, &m_Buffers[space])))
        {
            std::fprintf(stderr, "Debug line buffer could not be created\n");
            std::abort();
        }
    }
}

void DebugRenderManager::Destroy()
{
    for (unsigned space = 0; space < k_SpaceCount; ++space)
    {
        SafeRelease(m_Buffers[space]);
        delete[] m_Vertices[space];
        m_Vertices[space] = nullptr;
        // With the count at zero and the array null, Fits refuses new shapes until the buffers are
        // created again.
        m_Counts[space] = 0;
    }
}

// The space is used directly as an index, so the caller must pass a valid one after CreateBuffers
// has run.
void DebugRenderManager::UpdateBuffers(ID3D11DeviceContext* context, DebugRenderSpace space)
{
    D3D11_MAPPED_SUBRESOURCE mapped;
    if (FAILED(context->Map(m_Buffers[space], 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
    {
        std::fprintf(stderr, "Debug line buffer could not be mapped\n");
        std::abort();
    }
    // Only the queued vertices are copied. The rest of the buffer is undefined after the discard,
    // so a draw must not go beyond GetVertexCount.
    std::memcpy(mapped.pData, m_Vertices[space], size_t(m_Counts[space]) * sizeof(DebugVertex));
    context->Unmap(m_Buffers[space], 0);
}

// Binds the buffer and the line-list topology but draws nothing; the caller issues the draw with
// the count.
void DebugRenderManager::Render(ID3D11DeviceContext* context, DebugRenderSpace space)
{
    const UINT stride = sizeof(DebugVertex);
    const UINT offset = 0;
    context->IASetVertexBuffers(0, 1, &m_Buffers[space], &stride, &offset);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_LINELIST);
}

// Only the counts are cleared; old vertices stay in the arrays and are overwritten by the next
// shapes.
void DebugRenderManager::ResetDebugLines()
{
    for (unsigned& count : m_Counts)
        count = 0;
}

// An invalid space counts as empty, so a caller that skips empty spaces never goes on to index
// with it.
unsigned DebugRenderManager::GetVertexCount(DebugRenderSpace space) const
{
    return ValidSpace(space) ? m_Counts[space] : 0;
}

const DebugVertex* DebugRenderManager::GetVertices(DebugRenderSpace space) const
{
    return ValidSpace(space) ? m_Vertices[space] : nullptr;
}

// Also false while the space has no array, which covers calls before creation and after Destroy. A
// shape that fills the space exactly still fits.
bool DebugRenderManager::Fits(DebugRenderSpace space, unsigned count) const
{
    return ValidSpace(space) && m_Vertices[space] && m_Counts[space] + count <= GetSpaceCapacity();
}

// Requires a successful Fits for the whole shape beforehand, since neither the space nor the room
// is checked here.
void DebugRenderManager::Push(DebugRenderSpace space, const Vector3& position, const Vector4& color)
{
    m_Vertices[space][m_Counts[space]++] = DebugVertex{position, color};
}

void DebugRenderManager::DrawLine(const Vector3& from, const Vector4& fromColor, const Vector3& to,
                                  const Vector4& toColor, DebugRenderSpace space)
{
    // Both ends are queued or neither. A line list pairs vertices in order, so a single stray one
    // would shift every later line in the space.
    if (!Fits(space, 2))
        return;
    Push(space, from, fromColor);
    Push(space, to, toColor);
}

void DebugRenderManager::DrawLine(const Vector3& from, const Vector4& fromColor, const Vector3& to,
                                  const Vector4& toColor, const Matrix4& matrix, DebugRenderSpace space)
{
    DrawLine(matrix * from, fromColor, matrix * to, toColor, space);
}

// Shared by the cube, rect and AABB calls. The matrix may be null, in which case the corners are
// queued as computed.
void DebugRenderManager::QueueBox(const Vector3& c, const Matrix4* matrix, const Vector3& h, const Vector4& color,
                                  DebugRenderSpace space)
{
    // Twelve edges with two ends each make 24 vertices.
    if (!Fits(space, 24))
        return;
    // Corner signs of the twelve edges, in drawing order.
    static const signed char k_Edges[12][2][3] = {
        {{-1, -1, -1}, {-1, 1, -1}}, {{-1, 1, -1}, {1, 1, -1}},  {{1, 1, -1}, {1, -1, -1}},
        {{1, -1, -1}, {-1, -1, -1}}, {{-1, 1, -1}, {-1, 1, 1}},  {{-1, 1, 1}, {-1, -1, 1}},
        {{-1, -1, 1}, {-1, -1, -1}}, {{-1, 1, 1}, {1, 1, 1}},    {{1, 1, 1}, {1, -1, 1}},
        {{1, -1, 1}, {-1, -1, 1}},   {{1, 1, 1}, {1, 1, -1}},    {{1, -1, 1}, {1, -1, -1}},
    };
    for (const auto& edge : k_Edges)
        for (const auto& s : edge)
        {
            // For centre (1, 2, 3) and half extents of 1, the first edge runs from (0, 1, 2) to
            // (0, 3, 2).
            Vector3 corner(c.x + s[0] * h.x, c.y + s[1] * h.y, c.z + s[2] * h.z);
            Push(space, matrix ? *matrix * corner : corner, color);
        }
}

void DebugRenderManager::DrawCube(const Vector3& centre, float halfSize, const Vector4& color, DebugRenderSpace space)
{
    QueueBox(centre, nullptr, Vector3(halfSize, halfSize, halfSize), color, space);
}

void DebugRenderManager::DrawCube(const Vector3& centre, const Matrix4& matrix, float halfSize, const Vector4& color,
                                  DebugRenderSpace space)
{
    QueueBox(centre, &matrix, Vector3(halfSize, halfSize, halfSize), color, space);
}

void DebugRenderManager::DrawRect(const Vector3& centre, float halfWidth, float halfHeight, float halfDepth,
                                  const Vector4& color, DebugRenderSpace space)
{
    QueueBox(centre, nullptr, Vector3(halfWidth, halfHeight, halfDepth), color, space);
}

void DebugRenderManager::DrawRect(const Vector3& centre, const Matrix4& matrix, float halfWidth, float halfHeight,
                                  float halfDepth, const Vector4& color, DebugRenderSpace space)
{
    QueueBox(centre, &matrix, Vector3(halfWidth, halfHeight, halfDepth), color, space);
}

void DebugRenderManager::DrawRect(const Vector3& centre, const Vector3& halfExtents, const Vector4& color,
                                  DebugRenderSpace space)
{
    QueueBox(centre, nullptr, halfExtents, color, space);
}

void DebugRenderManager::DrawRect(const Vector3& centre, const Matrix4& matrix, const Vector3& halfExtents,
                                  const Vector4& color, DebugRenderSpace space)
{
    QueueBox(centre, &matrix, halfExtents, color, space);
}

void DebugRenderManager::DrawAABB(const AABB& box, const Vector4& color, DebugRenderSpace space)
{
    QueueBox(box.Origin, nullptr, box.HalfExtents, color, space);
}

void DebugRenderManager::DrawAABB(const AABB& box, const Matrix4& matrix, const Vector4& color,
                                  DebugRenderSpace space)
{
    // The matrix is already applied to the box here, so QueueBox gets null; passing it on would
    // apply it twice.
    const AABB moved = box.Transform(matrix);
    QueueBox(moved.Origin, nullptr, moved.HalfExtents, color, space);
}

void DebugRenderManager::DrawSphere(const Vector3& c, float r, const Vector4& color, DebugRenderSpace space)
{
    // 24 steps of phi with 24 vertices each make 576. Room for 600 also covers a 25th step, which
    // rounding in the repeated addition can produce when phi ends just below two pi.
    if (!Fits(space, 600))
        return;
    const double step = std::numbers::pi / 12.0;
    for (double phi = 0.0; phi < 2.0 * std::numbers::pi; phi += step)
    {
        const float cp = float(std::cos(phi));
        const float sp = float(std::sin(phi));
        // Twelve segments from -pi/12 to 11pi/12: each point but the first is
        // written twice, ending one segment and starting the next.
        for (int j = 0; j < 12; ++j)
        {
            const double thetas[2] = {(j - 1) * step, j * step};
            for (double theta : thetas)
            {
                const float st = float(std::sin(theta));
                const float ct = float(std::cos(theta));
                // The poles lie along z: theta 0 gives the point at c.z + r, and phi turns around
                // that axis.
                Push(space, Vector3(c.x + r * cp * st, c.y + r * sp * st, c.z + r * ct), color);
            }
        }
    }
}

void DebugRenderManager::DrawSphere(const Vector3& c, const Matrix4& matrix, float r, const Vector4& color,
                                    DebugRenderSpace space)
{
    // Exactly 20 steps of phi by 10 of theta, one vertex each; integer loop counters keep the
    // total fixed whatever the rounding.
    if (!Fits(space, 200))
        return;
    const float step = std::numbers::pi_v<float> / 10.0f;
    for (int k = 0; k < 20; ++k)
    {
        const float phi = k * step;
        for (int j = 0; j < 10; ++j)
        {
            const float theta = j * step;
            const Vector3 point(c.x + r * std::cos(phi) * std::sin(theta), c.y + r * std::sin(phi) * std::sin(theta),
                                c.z + r * std::cos(theta));
            // The point already includes the centre, so the matrix moves the whole sphere and not
            // just its shape.
            Push(space, matrix * point, color);
        }
    }
}
}
