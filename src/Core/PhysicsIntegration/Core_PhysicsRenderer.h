#pragma once

#include "Core/Physics/phRender.h"
#include "ZRV_Math/Vector3.h"
#include "ZRV_Math/Vector4.h"

namespace Vireo
{
// Where the pen's lines and point boxes go; the default is the renderer's debug lines.
class PhysicsLineSink
{
public:
    virtual ~PhysicsLineSink() = default;
    virtual void DrawLine(const ZRV_Math::Vector3& from, const ZRV_Math::Vector3& to, const ZRV_Math::Vector4& colour) = 0;
    virtual void DrawRect(const ZRV_Math::Vector3& centre, const ZRV_Math::Vector3& halfExtents,
                          const ZRV_Math::Vector4& colour) = 0;
};

// The scene's pen-style drawing on debug lines in world space.
class PhysicsRenderer final : public phRender
{
public:
    // Null: the renderer's debug lines (nothing without a renderer).
    explicit PhysicsRenderer(PhysicsLineSink* sink = nullptr);

    void SetPenColor(float r, float g, float b, float a) override;
    void SetPenPosition(float x, float y, float z) override;
    void SetScale(float x, float y, float z) override;
    void LineTo(float x, float y, float z) override;
    void SetTriangleNormal(float x, float y, float z) override;
    void DrawTriangle(float ax, float ay, float az, float bx, float by, float bz, float cx, float cy,
                      float cz) override;
    void DrawPoint() override;

private:
    void i_Line(const ZRV_Math::Vector3& from, const ZRV_Math::Vector3& to);

    PhysicsLineSink* i_Sink;
    ZRV_Math::Vector4 i_Colour{1.0f, 1.0f, 1.0f, 1.0f};
    ZRV_Math::Vector3 i_Pen{0.0f, 0.0f, 0.0f};
    ZRV_Math::Vector3 i_Scale{0.0f, 0.0f, 0.0f};
    ZRV_Math::Vector3 i_Normal{0.0f, 0.0f, 0.0f};
};
}
