/*
 * Converts rotations between quaternion, matrix, Euler and axis-angle form, with free functions
 * that keep no state. Reading a matrix back divides by a component of the answer, so those
 * functions first branch to one that is not near 0. Matrices are taken as pure rotations; scale is
 * not removed first.
 */
#include "ZRV_Math/Rotation.h"

#include <cmath>

namespace ZRV_Math
{
namespace
{
constexpr float k_HalfPi = 1.5707964f;
constexpr float k_Pi = 3.1415927f;
}

Matrix4 ToMatrix4(const Quaternion& q)
{
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    return Matrix4(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - w * z), 2.0f * (x * z + w * y), 0.0f,
                   2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - w * x), 0.0f,
                   2.0f * (x * z - w * y), 2.0f * (y * z + w * x), 1.0f - 2.0f * (x * x + y * y), 0.0f,
                   0.0f, 0.0f, 0.0f, 1.0f);
}

Quaternion ToQuaternion(const Vector3& axis, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return {std::cos(angle * 0.5f), axis.x * s, axis.y * s, axis.z * s};
}

Quaternion ToQuaternion(const Matrix4& m)
{
    const float* e = m.Elements;
    const float trace = e[0] + e[5] + e[10];
    // Take the root of the largest of w, x, y, z to keep the divisor away from 0.
    if (trace > 0.0f)
    {
        // The trace is 4w² - 1, so s is 1/(4w). The identity has trace 3, giving s = 0.25 and w =
        // 1.
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        return {0.25f / s, (e[9] - e[6]) * s, (e[2] - e[8]) * s, (e[4] - e[1]) * s};
    }
    if (e[0] > e[5] && e[0] > e[10])
    {
        // Here s is 4x. A half turn about x has diagonal (1, -1, -1), so s = 4 and x = 1.
        const float s = 2.0f * std::sqrt(1.0f + e[0] - e[5] - e[10]);
        return {(e[9] - e[6]) / s, 0.25f * s, (e[1] + e[4]) / s, (e[2] + e[8]) / s};
    }
    if (e[5] > e[10])
    {
        const float s = 2.0f * std::sqrt(1.0f + e[5] - e[0] - e[10]);
        return {(e[2] - e[8]) / s, (e[1] + e[4]) / s, 0.25f * s, (e[6] + e[9]) / s};
    }
    const float s = 2.0f * std::sqrt(1.0f + e[10] - e[0] - e[5]);
    return {(e[4] - e[1]) / s, (e[2] + e[8]) / s, (e[6] + e[9]) / s, 0.25f * s};
}

Quaternion ToQuaternion(float x, float y, float z)
{
    const float cx = std::cos(x * 0.5f), sx = std::sin(x * 0.5f);
    const float cy = std::cos(y * 0.5f), sy = std::sin(y * 0.5f);
    const float cz = std::cos(z * 0.5f), sz = std::sin(z * 0.5f);
    return {cx * cy * cz - sx * sy * sz,
            sx * cy * cz + cx * sy * sz,
            cx * sy * cz + sx * cy * sz,
            cx * cy * sz - sx * sy * cz};
}

Vector3 ToEuler(const Quaternion& q)
{
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    // For a unit q this is sin(z)/2, so the pole branches start at about 86.4 degrees. Dividing by
    // the squared length keeps other lengths valid.
    const float test = x * y + z * w;
    const float unit = w * w + x * x + y * y + z * z;
    // At the poles x and y turn about the same axis: put it all into y.
    if (test > 0.499f * unit)
        return {0.0f, 2.0f * std::atan2(x, w), k_HalfPi};
    if (test < -0.499f * unit)
        return {0.0f, -2.0f * std::atan2(x, w), -k_HalfPi};
    // Both atan2 arguments carry the same cos(z) factor, which cancels while it stays positive.
    return {std::atan2(2.0f * x * w - 2.0f * y * z, -x * x + y * y - z * z + w * w),
            std::atan2(2.0f * y * w - 2.0f * x * z, x * x - y * y - z * z + w * w),
            std::asin(2.0f * test / unit)};
}

Vector4 ToAxisAngle(const Matrix4& m)
{
    const float* e = m.Elements;
    // The antisymmetric part is the axis times 2·sin(angle), and the trace is 1 + 2·cos(angle). A
    // 90 degree turn about z gives (0, 0, 2) and trace 1, hence axis z and acos(0).
    const float d0 = e[9] - e[6];
    const float d1 = e[2] - e[8];
    const float d2 = e[4] - e[1];
    const float trace = e[0] + e[5] + e[10];
    if (std::fabs(d0) > 0.01f || std::fabs(d1) > 0.01f || std::fabs(d2) > 0.01f)
    {
        const float k = 1.0f / std::sqrt(d0 * d0 + d1 * d1 + d2 * d2);
        return {d0 * k, d1 * k, d2 * k, std::acos((trace - 1.0f) * 0.5f)};
    }
    // A symmetric rotation matrix is either the identity or a half turn.
    if (std::fabs(e[1] + e[4]) < 0.01f && std::fabs(e[2] + e[8]) < 0.01f && std::fabs(e[6] + e[9]) < 0.01f &&
        std::fabs(trace - 3.0f) < 0.01f)
        return Vector4::unit_x;

    // A half turn is 2·a·aT - 1 for unit axis a, so these are the squares and pairwise products of
    // its components. The root of the largest square gives one component, and the products divided
    // by it give the others with matching signs.
    const float xx = (e[0] + 1.0f) * 0.5f;
    const float yy = (e[5] + 1.0f) * 0.5f;
    const float zz = (e[10] + 1.0f) * 0.5f;
    const float xy = (e[1] + e[4]) * 0.25f;
    const float xz = (e[2] + e[8]) * 0.25f;
    const float yz = (e[6] + e[9]) * 0.25f;
    Vector3 axis;
    if (xx > yy && xx > zz)
    {
        // The squares of a true rotation's axis sum to 1, so the largest is about 1/3 or more and
        // this fallback is not reached.
        if (xx < 0.01f)
            axis = {0.0f, 0.7071f, 0.7071f};
        else
        {
            axis.x = std::sqrt(xx);
            axis = {axis.x, xy / axis.x, xz / axis.x};
        }
    }
    else if (yy > zz)
    {
        if (yy < 0.01f)
            axis = {0.7071f, 0.0f, 0.7071f};
        else
        {
            axis.y = std::sqrt(yy);
            axis = {xy / axis.y, axis.y, yz / axis.y};
        }
    }
    else
    {
        if (zz < 0.01f)
            axis = {0.7071f, 0.7071f, 0.0f};
        else
        {
            axis.z = std::sqrt(zz);
            axis = {xz / axis.z, yz / axis.z, axis.z};
        }
    }
    return {axis, k_Pi};
}
}
