/*
 * Passes debug drawing requests to the renderer's DebugRenderManager and mode changes to its
 * ProcessManager. Both are looked up on each call and tested for null, so a request made while the
 * renderer has no such manager is dropped without an error. Shapes are only queued here; the
 * drawing happens later, when the debug lines pass reads the queue.
 */
#include "ZRV_Engine/DebugRenderAPI.h"

#include "ZRV_Engine/DebugRenderManager.h"
#include "ZRV_Engine/ProcessManager.h"
#include "ZRV_Engine/RenderSystem.h"

namespace ZRV_Engine
{
namespace
{
// Null when the render system has no debug manager, which is why the drawing methods test it
// before use.
ZRV_CORE::DebugRenderManager* Debug()
{
    return ZRV_CORE::RenderSystem::GetDebugRenderManager();
}
}

void DebugRenderAPI::DrawLine(const Vector3& from, const Vector4& fromColor, const Vector3& to, const Vector4& toColor,
                              const DebugRenderSpace& space)
{
    if (Debug())
        Debug()->DrawLine(from, fromColor, to, toColor, space);
}

// The matrix is applied to both end points as the line is queued, so changing it afterwards has no
// effect.
void DebugRenderAPI::DrawLine(const Vector3& from, const Vector4& fromColor, const Vector3& to, const Vector4& toColor,
                              const Matrix4& matrix, const DebugRenderSpace& space)
{
    if (Debug())
        Debug()->DrawLine(from, fromColor, to, toColor, matrix, space);
}

void DebugRenderAPI::DrawCube(const Vector3& centre, const float& halfSize, const Vector4& color,
                              const DebugRenderSpace& space)
{
    if (Debug())
        Debug()->DrawCube(centre, halfSize, color, space);
}

// Each corner goes through the matrix, so a rotation tilts the cube, and the centre is moved as
// well.
void DebugRenderAPI::DrawCube(const Vector3& centre, const Matrix4& matrix, const float& halfSize,
                              const Vector4& color, const DebugRenderSpace& space)
{
    if (Debug())
        Debug()->DrawCube(centre, matrix, halfSize, color, space);
}

// Sizes are measured from the centre: a box 4 wide needs a halfWidth of 2.
void DebugRenderAPI::DrawRect(const Vector3& centre, const float& halfWidth, const float& halfHeight,
                              const float& halfDepth, const Vector4& color, const DebugRenderSpace& space)
{
    if (Debug())
        Debug()->DrawRect(centre, halfWidth, halfHeight, halfDepth, color, space);
}

void DebugRenderAPI::DrawRect(const Vector3& centre, const Matrix4& matrix, const float& halfWidth,
                              const float& halfHeight, const float& halfDepth, const Vector4& color,
                              const DebugRenderSpace& space)
{
    if (Debug())
        Debug()->DrawRect(centre, matrix, halfWidth, halfHeight, halfDepth, color, space);
}

void DebugRenderAPI::DrawRect(const Vector3& centre, const Vector3& halfExtents, const Vector4& color,
                              const DebugRenderSpace& space)
{
    if (Debug())
        Debug()->DrawRect(centre, halfExtents, color, space);
}

void DebugRenderAPI::DrawRect(const Vector3& centre, const Matrix4& matrix, const Vector3& halfExtents,
                              const Vector4& color, const DebugRenderSpace& space)
{
    if (Debug())
        Debug()->DrawRect(centre, matrix, halfExtents, color, space);
}

void DebugRenderAPI::DrawAABB(const AABB& box, const Vector4& color, const DebugRenderSpace& space)
{
    if (Debug())
        Debug()->DrawAABB(box, color, space);
}

// Unlike the cube and rect overloads, this transforms the box first and then draws the result
// along the axes, so the outline does not tilt with the matrix.
void DebugRenderAPI::DrawAABB(const AABB& box, const Matrix4& matrix, const Vector4& color,
                              const DebugRenderSpace& space)
{
    if (Debug())
        Debug()->DrawAABB(box, matrix, color, space);
}

void DebugRenderAPI::DrawSphere(const Vector3& centre, const float& radius, const Vector4& color,
                                const DebugRenderSpace& space)
{
    if (Debug())
        Debug()->DrawSphere(centre, radius, color, space);
}

// This overload uses a coarser set of points than the plain sphere: 200 vertices, against room for
// 600.
void DebugRenderAPI::DrawSphere(const Vector3& centre, const Matrix4& matrix, const float& radius,
                                const Vector4& color, const DebugRenderSpace& space)
{
    if (Debug())
        Debug()->DrawSphere(centre, matrix, radius, color, space);
}

// The mode is not remembered here, so a call made before the process manager exists has to be
// repeated.
void DebugRenderAPI::SetRenderMode(RenderModeEnum mode)
{
    if (ZRV_CORE::ProcessManager* processes = ZRV_CORE::RenderSystem::GetProcessManager())
        processes->SetRenderMode(mode);
}

void DebugRenderAPI::SetDebugRenderMode(DebugRenderMode mode)
{
    if (ZRV_CORE::ProcessManager* processes = ZRV_CORE::RenderSystem::GetProcessManager())
        processes->SetDebugRenderMode(mode);
}
}
