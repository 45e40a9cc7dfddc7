#pragma once

#include "Core/Core_Handle.h"
#include "ZRV_Engine/RenderAPI.h"
#include "ZRV_Math/Matrix4.h"
#include "ZRV_Math/Vector2.h"
#include "ZRV_Math/Vector3.h"
#include "ZRV_Math/Vector4.h"

#include <cstdint>
#include <vector>

namespace Vireo
{
// Owner of the one renderer, and debug shapes drawn through it. Main thread only.
class Rendering
{
public:
    // Bit 0 of a draw's flags: drawn over everything instead of depth-tested in the world.
    static constexpr unsigned k_Overlay = 1;

    // Creates the renderer; false when it refuses the values (with a message).
    static bool Initialize(unsigned width, unsigned height, bool fullScreen, bool vSync, float screenNear,
                           float screenDepth, void* window);
    // Empty before Initialize; marked removed once Uninitialize destroys the renderer.
    static const Handle<ZRV_Engine::RenderAPI>& GetRenderAPI();
    static void Uninitialize();

    static void DrawLine(const ZRV_Math::Vector3& from, const ZRV_Math::Vector3& to, const ZRV_Math::Vector4& color,
                         unsigned flags);
    // The outline of M applied to the cube of corners (+-halfSize, +-halfSize, +-halfSize).
    static void DrawCube(float halfSize, const ZRV_Math::Vector4& color, const ZRV_Math::Matrix4& transform,
                         unsigned flags);
    // A wire sphere of the radius around M applied to the origin.
    static void DrawSphere(float radius, const ZRV_Math::Vector4& color, const ZRV_Math::Matrix4& transform,
                           unsigned flags);
    // End circles, four side lines and the cap arcs of the capsule around p1-p2, moved by M.
    static void DrawCapsule(const ZRV_Math::Vector3& p1, const ZRV_Math::Vector3& p2, float radius,
                            const ZRV_Math::Vector4& color, const ZRV_Math::Matrix4& transform, unsigned flags);
    // Three lines per whole triangle of consecutive vertices; each vertex starts
    // with its position as three floats. Nothing for null data, a stride below
    // 12 bytes or fewer than 3 vertices.
    static void DrawWireMesh(const void* vertices, unsigned count, unsigned stride, const ZRV_Math::Vector4& color,
                             const ZRV_Math::Matrix4& transform, unsigned flags);
    // Window pixels (y down) of a world point, seen from the current camera;
    // a point on or behind the eye plane gives the centre.
    static ZRV_Math::Vector2 WorldToScreen(const ZRV_Math::Vector3& point);
    // The last presented frame, RGBA8 rows from the top; false without a renderer.
    static bool ReadBackBuffer(std::vector<std::uint8_t>& outPixels, unsigned& outWidth, unsigned& outHeight);
};
}
