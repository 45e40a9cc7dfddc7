#pragma once

#include "ZRV_Math/Vector3.h"
#include "ZRV_Math/Vector4.h"

namespace ZRV_Math
{
struct Quaternion;

// 4x4 float matrix stored row by row (element index 4·row + column) and applied to column vectors:
// M·p transforms p with rows 0 to 2, translation in elements 3, 7, 11; A·B applies B first.
struct Matrix4
{
    float Elements[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static const Matrix4 identity;

    // The identity.
    constexpr Matrix4() = default;
    // The elements in row-major order.
    constexpr Matrix4(float e0, float e1, float e2, float e3, float e4, float e5, float e6, float e7,
                      float e8, float e9, float e10, float e11, float e12, float e13, float e14, float e15)
        : Elements{e0, e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15}
    {
    }

    // Point transform by rows 0 to 2, translation included; row 3 is ignored and nothing is divided by w.
    constexpr Vector3 operator*(const Vector3& v) const
    {
        const float* e = Elements;
        return {e[0] * v.x + e[1] * v.y + e[2] * v.z + e[3],
                e[4] * v.x + e[5] * v.y + e[6] * v.z + e[7],
                e[8] * v.x + e[9] * v.y + e[10] * v.z + e[11]};
    }
    // Full product M·v over four rows.
    constexpr Vector4 operator*(const Vector4& v) const
    {
        const float* e = Elements;
        return {e[0] * v.x + e[1] * v.y + e[2] * v.z + e[3] * v.w,
                e[4] * v.x + e[5] * v.y + e[6] * v.z + e[7] * v.w,
                e[8] * v.x + e[9] * v.y + e[10] * v.z + e[11] * v.w,
                e[12] * v.x + e[13] * v.y + e[14] * v.z + e[15] * v.w};
    }

    constexpr Matrix4 operator+(const Matrix4& b) const { Matrix4 r = *this; r += b; return r; }
    constexpr Matrix4 operator-(const Matrix4& b) const { Matrix4 r = *this; r -= b; return r; }
    // The product this·B: B applies first.
    constexpr Matrix4 operator*(const Matrix4& b) const
    {
        Matrix4 r;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
            {
                const float* a = Elements + 4 * row;
                r.Elements[4 * row + col] = a[0] * b.Elements[col] + a[1] * b.Elements[4 + col] +
                                            a[2] * b.Elements[8 + col] + a[3] * b.Elements[12 + col];
            }
        return r;
    }
    constexpr Matrix4& operator+=(const Matrix4& b)
    {
        for (int i = 0; i < 16; ++i)
            Elements[i] += b.Elements[i];
        return *this;
    }
    constexpr Matrix4& operator-=(const Matrix4& b)
    {
        for (int i = 0; i < 16; ++i)
            Elements[i] -= b.Elements[i];
        return *this;
    }
    // this = this·B.
    constexpr Matrix4& operator*=(const Matrix4& b) { *this = *this * b; return *this; }

    constexpr Matrix4 operator*(float s) const { Matrix4 r = *this; r *= s; return r; }
    constexpr Matrix4 operator/(float s) const { Matrix4 r = *this; r /= s; return r; }
    constexpr Matrix4& operator*=(float s)
    {
        for (float& e : Elements)
            e *= s;
        return *this;
    }
    // Multiplies by 1/s, computed once.
    constexpr Matrix4& operator/=(float s) { return *this *= 1.0f / s; }

    // Equal when every element differs by at most 1e-4.
    bool operator==(const Matrix4& b) const;
    bool operator!=(const Matrix4& b) const { return !(*this == b); }

    // Sets all 16 elements to 0.
    constexpr void Zero()
    {
        for (float& e : Elements)
            e = 0.0f;
    }
    constexpr void Identity() { *this = Matrix4(); }
    // Transposes in place; returns this matrix.
    Matrix4& Transpose();
    Matrix4 Transposed() const;
    // Inverts in place and returns this matrix; a singular matrix (determinant exactly 0) is left unchanged.
    Matrix4& Inverse();
    // The inverse, or an unchanged copy of a singular matrix.
    Matrix4 Inversed() const;
    float Determinant() const;

    static Matrix4 Translate(float x, float y, float z);
    static Matrix4 Translate(const Vector3& t);
    static Matrix4 Scale(float x, float y, float z);
    static Matrix4 Scale(float s);
    static Matrix4 Scale(const Vector3& s);
    // Single-axis rotations by -a (clockwise for column vectors): RotateX(a) == Rotate(unit_x, -a).
    static Matrix4 RotateX(float a);
    static Matrix4 RotateY(float a);
    static Matrix4 RotateZ(float a);
    // Right-handed rotation by +a (radians) about the axis as passed in; the axis is not normalized.
    static Matrix4 Rotate(const Vector3& axis, float a);
    static Matrix4 Rotate(float x, float y, float z, float a);
    // Euler form RotateZ(z)·RotateY(y)·RotateX(x): turns by -x, then -y, then -z.
    static Matrix4 Rotate(float x, float y, float z);
    static Matrix4 Rotate(const Vector3& angles);
    // Right-handed perspective with depth 0 at z = -near and 1 at z = -far.
    static Matrix4 PerspectiveFovRH(float fovY, float aspect, float near, float far);
    // Right-handed orthographic projection; the near term sits in element 14, so z = 0 keeps depth 0.
    static Matrix4 OrthogonalRH(float width, float height, float near, float far);
    // View matrix from eye along a unit direction with a unit up at right angles to it; nothing is normalized.
    static Matrix4 LookAtRH(const Vector3& eye, const Vector3& direction, const Vector3& up);
    // Translate(t)·ToMatrix4(q)·Scale(s): scale first, then rotation, then translation.
    static Matrix4 TRS(const Vector3& t, const Quaternion& q, const Vector3& s);
    // a, b, c as columns 0, 1, 2 of the upper-left 3x3 block; element 15 is 1, all others 0.
    static Matrix4 Basis(const Vector3& a, const Vector3& b, const Vector3& c);
};

// The same point transform as M·v (not a row-vector product).
constexpr Vector3 operator*(const Vector3& v, const Matrix4& m) { return m * v; }
// v = M·v as a point; returns v.
constexpr Vector3& operator*=(Vector3& v, const Matrix4& m) { v = m * v; return v; }
}

// TRS takes a Quaternion: complete it for every caller of this header.
#include "ZRV_Math/Quaternion.h"
