/*
 * Keeps the one renderer in a static handle and turns debug shapes into lines, cubes and spheres
 * for the renderer's debug interface. Initialize fills the handle and Uninitialize destroys what
 * it holds. The draw calls look the handle up each time, so they do nothing while there is no live
 * renderer. WorldToScreen and ReadBackBuffer also ask the engine's RenderSystem for its camera and
 * managers, and return a fallback when one is absent.
 */
#include "Rendering/Rendering.h"

#include "D3D11/TestHooks.h"
#include "ZRV_Engine/Camera.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderSystem.h"
#include "ZRV_Engine/SafeRelease.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace Vireo
{
using ZRV_Engine::DebugRenderSpace;
using ZRV_Math::Matrix4;
using ZRV_Math::Vector2;
using ZRV_Math::Vector3;
using ZRV_Math::Vector4;

namespace
{
// The static sits inside the function so that it is constructed on first use, whichever file's
// start-up code asks for it first.
Handle<ZRV_Engine::RenderAPI>& TheHandle()
{
    static Handle<ZRV_Engine::RenderAPI> s_Handle;
    return s_Handle;
}

// The result points into the renderer object itself and dies with it, so callers fetch it for each
// draw and do not store it.
ZRV_Engine::DebugRenderAPI* Debug()
{
    const Handle<ZRV_Engine::RenderAPI>& handle = TheHandle();
    return handle.IsValid() ? &handle->DebugRenderAPI : nullptr;
}

// Only bit 0 is looked at; other bits in the flags have no effect here.
DebugRenderSpace SpaceOf(unsigned flags)
{
    return (flags & Rendering::k_Overlay) ? ZRV_Engine::DebugSpaceOverlay : ZRV_Engine::DebugSpaceWorld;
}

void Line(ZRV_Engine::DebugRenderAPI* debug, const Vector3& a, const Vector3& b, const Vector4& color,
          DebugRenderSpace space)
{
    debug->DrawLine(a, color, b, color, space);
}

// Two unit vectors perpendicular to a unit axis and to each other.
void Perpendiculars(const Vector3& axis, Vector3& outU, Vector3& outV)
{
    // The helper must not be nearly parallel to the axis, or the cross product shrinks towards
    // zero and cannot be normalised. For the axis (1, 0, 0), x is not below 0.9, so the y axis is
    // taken and u comes out along z.
    const Vector3 helper = std::fabs(axis.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    outU = axis.Cross(helper).Normalized();
    outV = axis.Cross(outU).Normalized();
}
}

bool Rendering::Initialize(unsigned width, unsigned height, bool fullScreen, bool vSync, float screenNear,
                           float screenDepth, void* window)
{
    ZRV_Engine::ZRVConfig config;
    config.ScreenWidth = float(width);
    config.ScreenHeight = float(height);
    config.ScreenNear = screenNear;
    config.ScreenDepth = screenDepth;
    config.FullScreen = fullScreen;
    config.VSync = vSync;
    ZRV_Engine::RenderAPI* api = ZRV_Engine::CreateRenderSystem(config, window);
    if (!api)
        return false;
    // The handle is replaced only after creation succeeded, so a refused call leaves the earlier
    // one as it was. The engine's own destroy function goes in as the deleter, to match the way
    // the object was created.
    TheHandle() = Handle<ZRV_Engine::RenderAPI>(api, &ZRV_Engine::DestroyRenderSystem);
    return true;
}

const Handle<ZRV_Engine::RenderAPI>& Rendering::GetRenderAPI()
{
    return TheHandle();
}

void Rendering::Uninitialize()
{
    // Every copy held elsewhere now reads as removed.
    TheHandle().i_Destroy();
}

void Rendering::DrawLine(const Vector3& from, const Vector3& to, const Vector4& color, unsigned flags)
{
    if (ZRV_Engine::DebugRenderAPI* debug = Debug())
        Line(debug, from, to, color, SpaceOf(flags));
}

void Rendering::DrawCube(float halfSize, const Vector4& color, const Matrix4& transform, unsigned flags)
{
    if (ZRV_Engine::DebugRenderAPI* debug = Debug())
        debug->DrawCube(Vector3(), transform, halfSize, color, SpaceOf(flags));
}

void Rendering::DrawSphere(float radius, const Vector4& color, const Matrix4& transform, unsigned flags)
{
    if (ZRV_Engine::DebugRenderAPI* debug = Debug())
        debug->DrawSphere(Vector3(), transform, radius, color, SpaceOf(flags));
}

void Rendering::DrawCapsule(const Vector3& p1, const Vector3& p2, float radius, const Vector4& color,
                            const Matrix4& transform, unsigned flags)
{
    ZRV_Engine::DebugRenderAPI* debug = Debug();
    if (!debug)
        return;
    const DebugRenderSpace space = SpaceOf(flags);
    Vector3 axis = p2 - p1;
    // Coincident ends: a sphere.
    if (axis.LengthSq() < 1e-12f)
    {
        debug->DrawSphere(p1, transform, radius, color, space);
        return;
    }
    // Ends closer than 1e-6 (1e-12 squared) have already returned, so this does not normalise a
    // zero-length axis.
    axis = axis.Normalized();
    Vector3 u, v;
    Perpendiculars(axis, u, v);
    constexpr int k_Segments = 16;
    const float step = 2.0f * std::numbers::pi_v<float> / k_Segments;
    // Points are built in the capsule's own space and transformed one by one by the callers, so a
    // scale in the transform also stretches the circles. One step is 22.5 degrees: i = 4 lies
    // along v, and i = 16 comes back to the start and closes the circle.
    auto ring = [&](const Vector3& centre, int i) {
        return centre + (u * std::cos(i * step) + v * std::sin(i * step)) * radius;
    };
    for (int i = 0; i < k_Segments; ++i)
    {
        Line(debug, transform * ring(p1, i), transform * ring(p1, i + 1), color, space);
        Line(debug, transform * ring(p2, i), transform * ring(p2, i + 1), color, space);
    }
    // These four directions are ring points 0, 4, 8 and 12, so the side lines end on the corners
    // of both circles.
    for (const Vector3& side : {u, v, -u, -v})
        Line(debug, transform * (p1 + side * radius), transform * (p2 + side * radius), color, space);
    // Half circles over each end, in the planes of the axis and u, and of the axis and v.
    const float half = std::numbers::pi_v<float> / (k_Segments / 2);
    for (const Vector3& side : {u, v})
        for (int i = 0; i < k_Segments / 2; ++i)
        {
            // At j = 0 the point is on the ring at side, at j = 4 it is the tip of the cap, and at
            // j = 8 it is on the ring opposite, so each arc joins two side lines.
            auto cap = [&](const Vector3& centre, const Vector3& outward, int j) {
                return centre + (side * std::cos(j * half) + outward * std::sin(j * half)) * radius;
            };
            Line(debug, transform * cap(p1, -axis, i), transform * cap(p1, -axis, i + 1), color, space);
            Line(debug, transform * cap(p2, axis, i), transform * cap(p2, axis, i + 1), color, space);
        }
}

void Rendering::DrawWireMesh(const void* vertices, unsigned count, unsigned stride, const Vector4& color,
                             const Matrix4& transform, unsigned flags)
{
    ZRV_Engine::DebugRenderAPI* debug = Debug();
    if (!debug || !vertices || stride < 12 || count < 3)
        return;
    const DebugRenderSpace space = SpaceOf(flags);
    const auto* bytes = static_cast<const unsigned char*>(vertices);
    auto position = [&](unsigned i) {
        float xyz[3];
        // Copying avoids reading floats through a pointer that an odd stride may leave unaligned.
        // The index is widened first so that the byte offset does not wrap at 32 bits.
        std::memcpy(xyz, bytes + size_t(i) * stride, sizeof(xyz));
        return transform * Vector3(xyz[0], xyz[1], xyz[2]);
    };
    // Leftover vertices are skipped: a count of 7 draws the triangles at 0 and 3 and ignores
    // vertex 6.
    for (unsigned t = 0; t + 3 <= count; t += 3)
    {
        const Vector3 a = position(t), b = position(t + 1), c = position(t + 2);
        Line(debug, a, b, color, space);
        Line(debug, b, c, color, space);
        Line(debug, c, a, color, space);
    }
}

Vector2 Rendering::WorldToScreen(const Vector3& point)
{
    const ZRV_CORE::Camera* camera = ZRV_CORE::RenderSystem::GetCamera();
    const ZRV_CORE::RenderDataManager* data = ZRV_CORE::RenderSystem::GetRenderDataManager();
    if (!camera || !data || !TheHandle().IsValid())
        return Vector2(0.0f, 0.0f);
    const float width = float(data->GetScreenWidth());
    const float height = float(data->GetScreenHeight());
    const Matrix4 view = Matrix4::LookAtRH(camera->GetPosition(), camera->GetLookAt(), camera->GetUp());
    const Vector4 clip = data->GetProjectionMatrix() * (view * Vector4(point, 1.0f));
    // Written as a negation so that a NaN w also ends here instead of reaching the divisions.
    if (!(clip.w > 0.0f))
        return Vector2(width * 0.5f, height * 0.5f);
    const float x = clip.x / clip.w;
    const float y = clip.y / clip.w;
    // Maps -1..1 to pixels and flips y, because clip space points up and the window down. In an
    // 800 by 600 window, x = 0.5 and y = 0.5 give (600, 150).
    return Vector2((x + 1.0f) * 0.5f * width, (1.0f - y) * 0.5f * height);
}

bool Rendering::ReadBackBuffer(std::vector<std::uint8_t>& outPixels, unsigned& outWidth, unsigned& outHeight)
{
    const ZRV_CORE::RenderContextManager* context = ZRV_CORE::RenderSystem::GetRenderContextManager();
    if (!context || !TheHandle().IsValid() || !context->GetSwapChain())
        return false;
    ID3D11Texture2D* backBuffer = nullptr;
    if (FAILED(context->GetSwapChain()->GetBuffer(0, __uuidof(ID3D11Texture2D), (void**)&backBuffer)))
        return false;
    D3D11_TEXTURE2D_DESC desc;
    backBuffer->GetDesc(&desc);
    const bool ok = D3D11::ReadPixels(backBuffer, outPixels);
    // GetBuffer added a reference, which must be dropped whether or not the read worked; while one
    // is held, the swap chain cannot be resized. The description is a copy and stays usable
    // afterwards.
    ZRV_CORE::SafeRelease(backBuffer);
    outWidth = ok ? desc.Width : 0;
    outHeight = ok ? desc.Height : 0;
    return ok;
}
}
