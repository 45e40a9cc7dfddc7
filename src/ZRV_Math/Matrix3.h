#pragma once

#include "ZRV_Math/Vector3.h"

namespace ZRV_Math
{
// 3x3 float matrix, row-major (index 3·row + column), for column vectors. Default is all zeros.
struct Matrix3
{
    float Elements[9] = {};

    // All zeros, not the identity.
    constexpr Matrix3() = default;
    constexpr Matrix3(float e0, float e1, float e2, float e3, float e4, float e5, float e6, float e7, float e8)
        : Elements{e0, e1, e2, e3, e4, e5, e6, e7, e8}
    {
    }

    constexpr Vector3 operator*(const Vector3& v) const
    {
        const float* e = Elements;
        return {e[0] * v.x + e[1] * v.y + e[2] * v.z,
                e[3] * v.x + e[4] * v.y + e[5] * v.z,
                e[6] * v.x + e[7] * v.y + e[8] * v.z};
    }

    constexpr Matrix3 operator+(const Matrix3& b) const { Matrix3 r = *this; r += b; return r; }
    constexpr Matrix3 operator-(const Matrix3& b) const { Matrix3 r = *this; r -= b; return r; }
    // The product this·B.
    constexpr Matrix3 operator*(const Matrix3& b) const
    {
        Matrix3 r;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
            {
                const float* a = Elements + 3 * row;
                r.Elements[3 * row + col] =
                    a[0] * b.Elements[col] + a[1] * b.Elements[3 + col] + a[2] * b.Elements[6 + col];
            }
        return r;
    }
    constexpr Matrix3& operator+=(const Matrix3& b)
    {
        for (int i = 0; i < 9; ++i)
            Elements[i] += b.Elements[i];
        return *this;
    }
    constexpr Matrix3& operator-=(const Matrix3& b)
    {
        for (int i = 0; i < 9; ++i)
            Elements[i] -= b.Elements[i];
        return *this;
    }
    constexpr Matrix3& operator*=(const Matrix3& b) { *this = *this * b; return *this; }

    constexpr Matrix3 operator*(float s) const { Matrix3 r = *this; r *= s; return r; }
    constexpr Matrix3 operator/(float s) const { Matrix3 r = *this; r /= s; return r; }
    constexpr Matrix3& operator*=(float s)
    {
        for (float& e : Elements)
            e *= s;
        return *this;
    }
    // Multiplies by 1/s, computed once.
    constexpr Matrix3& operator/=(float s) { return *this *= 1.0f / s; }

    // Equal when every element differs by at most 1e-4.
    bool operator==(const Matrix3& b) const;
    bool operator!=(const Matrix3& b) const { return !(*this == b); }

    constexpr void Zero()
    {
        for (float& e : Elements)
            e = 0.0f;
    }

    // Sets m to the identity.
    static void Identity(Matrix3& m);
    static float Determinant(const Matrix3& m);
    // Not available: always throws the text "Not yet implemented!" (a const char*) and leaves out untouched.
    static void Inverse(Matrix3& out, const Matrix3& in);
};
}
