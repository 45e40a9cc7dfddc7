/*
 * Turns pen-style drawing calls into line segments and rectangles, sent to the sink if one was
 * given and otherwise to the renderer's debug lines. Colour, pen position, scale and normal are
 * kept between calls, so they have to be set before the drawing call that uses them.
 */
#include "Core/PhysicsIntegration/Core_PhysicsRenderer.h"

#include "Rendering/Rendering.h"

namespace Vireo
{
namespace
{
// Looked up again for each draw; a null result makes that draw do nothing.
ZRV_Engine::DebugRenderAPI* DebugLines()
{
    const Handle<ZRV_Engine::RenderAPI>& api = Rendering::GetRenderAPI();
    return api.IsValid() ? &api->DebugRenderAPI : nullptr;
}
}

PhysicsRenderer::PhysicsRenderer(PhysicsLineSink* sink) : i_Sink(sink)
{
}

void PhysicsRenderer::SetPenColor(float r, float g, float b, float a)
{
    // Debug lines are drawn opaque whatever alpha the scene passes.
    (void)a;
    i_Colour = ZRV_Math::Vector4(r, g, b, 1.0f);
}

void PhysicsRenderer::SetPenPosition(float x, float y, float z)
{
    i_Pen = ZRV_Math::Vector3(x, y, z);
}

void PhysicsRenderer::SetScale(float x, float y, float z)
{
    i_Scale = ZRV_Math::Vector3(x, y, z);
}

void PhysicsRenderer::i_Line(const ZRV_Math::Vector3& from, const ZRV_Math::Vector3& to)
{
    if (i_Sink != nullptr)
        i_Sink->DrawLine(from, to, i_Colour);
    else if (ZRV_Engine::DebugRenderAPI* lines = DebugLines())
        lines->DrawLine(from, i_Colour, to, i_Colour, ZRV_Engine::DebugSpaceWorld);
}

void PhysicsRenderer::LineTo(float x, float y, float z)
{
    const ZRV_Math::Vector3 to(x, y, z);
    i_Line(i_Pen, to);
    // The pen moves to the end point, so successive calls draw a connected path.
    i_Pen = to;
}

void PhysicsRenderer::SetTriangleNormal(float x, float y, float z)
{
    i_Normal = ZRV_Math::Vector3(x, y, z);
}

void PhysicsRenderer::DrawTriangle(float ax, float ay, float az, float bx, float by, float bz, float cx, float cy,
                                   float cz)
{
    const ZRV_Math::Vector3 a(ax, ay, az);
    const ZRV_Math::Vector3 b(bx, by, bz);
    const ZRV_Math::Vector3 c(cx, cy, cz);
    i_Line(a, b);
    i_Line(b, c);
    i_Line(c, a);
    const ZRV_Math::Vector3 centre = (a + b + c) / 3.0f;
    // Corners (0, 0, 0), (3, 0, 0) and (0, 3, 0) with normal (0, 0, 1) give a line from (1, 1, 0)
    // to (1, 1, 1).
    i_Line(centre, centre + i_Normal);
}

void PhysicsRenderer::DrawPoint()
{
    if (i_Sink != nullptr)
        i_Sink->DrawRect(i_Pen, i_Scale, i_Colour);
    else if (ZRV_Engine::DebugRenderAPI* lines = DebugLines())
        lines->DrawRect(i_Pen, i_Scale, i_Colour, ZRV_Engine::DebugSpaceWorld);
}
}
