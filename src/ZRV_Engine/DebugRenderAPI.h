/*
 * Declares the public way to queue debug shapes and to switch render modes. Every shape call names
 * a space, which decides the matrices and depth state it is drawn with and whose vertex store it
 * fills.
 */
#pragma once

#include "ZRV_Engine/DebugRenderMode.h"
#include "ZRV_Engine/DebugRenderSpace.h"
#include "ZRV_Engine/MathTypes.h"
#include "ZRV_Engine/RenderModeEnum.h"

namespace ZRV_Engine
{
// Debug lines for the current frame; emptied after every present. A shape
// that no longer fits its space is dropped.
class DebugRenderAPI
{
public:
    // Takes 2 vertices of the space; the colours may differ at the two ends.
    void DrawLine(const Vector3& from, const Vector4& fromColor, const Vector3& to, const Vector4& toColor,
                  const DebugRenderSpace& space);
    void DrawLine(const Vector3& from, const Vector4& fromColor, const Vector3& to, const Vector4& toColor,
                  const Matrix4& matrix, const DebugRenderSpace& space);
    // Takes 24 vertices, two for each of the twelve edges, as do the rect and AABB calls.
    void DrawCube(const Vector3& centre, const float& halfSize, const Vector4& color, const DebugRenderSpace& space);
    // The matrix is applied to centre plus offset, so a rotation also swings the centre about the
    // origin.
    void DrawCube(const Vector3& centre, const Matrix4& matrix, const float& halfSize, const Vector4& color,
                  const DebugRenderSpace& space);
    void DrawRect(const Vector3& centre, const float& halfWidth, const float& halfHeight, const float& halfDepth,
                  const Vector4& color, const DebugRenderSpace& space);
    void DrawRect(const Vector3& centre, const Matrix4& matrix, const float& halfWidth, const float& halfHeight,
                  const float& halfDepth, const Vector4& color, const DebugRenderSpace& space);
    void DrawRect(const Vector3& centre, const Vector3& halfExtents, const Vector4& color,
                  const DebugRenderSpace& space);
    void DrawRect(const Vector3& centre, const Matrix4& matrix, const Vector3& halfExtents, const Vector4& color,
                  const DebugRenderSpace& space);
    void DrawAABB(const AABB& box, const Vector4& color, const DebugRenderSpace& space);
    void DrawAABB(const AABB& box, const Matrix4& matrix, const Vector4& color, const DebugRenderSpace& space);
    // Reserves 600 vertices, so it is the first shape to be dropped as a space fills up.
    void DrawSphere(const Vector3& centre, const float& radius, const Vector4& color, const DebugRenderSpace& space);
    void DrawSphere(const Vector3& centre, const Matrix4& matrix, const float& radius, const Vector4& color,
                    const DebugRenderSpace& space);

    void SetRenderMode(RenderModeEnum mode);
    // Takes the enum itself; a plain int goes to the overload below, which converts it without a
    // range check.
    void SetDebugRenderMode(DebugRenderMode mode);
    // Callers that hold the mode as a plain number (the lighting system sends 0 or 2).
    void SetDebugRenderMode(int mode) { SetDebugRenderMode(static_cast<DebugRenderMode>(mode)); }
};
}
