/*
 * Defines the constant vectors and the four-dimensional cross product; constinit fixes the
 * constants at compile time, so static initializers elsewhere can read them.
 */
#include "ZRV_Math/Vector4.h"

namespace ZRV_Math
{
constinit const Vector4 Vector4::zero(0.0f, 0.0f, 0.0f, 0.0f);
constinit const Vector4 Vector4::one(1.0f, 1.0f, 1.0f, 1.0f);
constinit const Vector4 Vector4::unit_x(1.0f, 0.0f, 0.0f, 0.0f);
constinit const Vector4 Vector4::unit_y(0.0f, 1.0f, 0.0f, 0.0f);
constinit const Vector4 Vector4::unit_z(0.0f, 0.0f, 1.0f, 0.0f);
constinit const Vector4 Vector4::unit_w(0.0f, 0.0f, 0.0f, 1.0f);

Vector4 Vector4::Cross(const Vector4& b, const Vector4& c) const
{
    // 2x2 minors of b and c.
    const float mxy = b.x * c.y - b.y * c.x;
    const float mxz = b.x * c.z - b.z * c.x;
    const float mxw = b.x * c.w - b.w * c.x;
    const float myz = b.y * c.z - b.z * c.y;
    const float myw = b.y * c.w - b.w * c.y;
    const float mzw = b.z * c.w - b.w * c.z;
    // Cofactor expansion along this vector's components. The order of operands sets the sign:
    // unit_x.Cross(unit_y, unit_z) has myz = 1 and gives (0, 0, 0, -1).
    return {y * mzw - z * myw + w * myz,
            -x * mzw + z * mxw - w * mxz,
            x * myw - y * mxw + w * mxy,
            -x * myz + y * mxz - z * mxy};
}
}
