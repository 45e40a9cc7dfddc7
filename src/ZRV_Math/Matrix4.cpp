#include "ZRV_Math/Matrix4.h"

#include "ZRV_Math/Quaternion.h"
#include "ZRV_Math/Rotation.h"

#include <cmath>
#include <utility>

namespace ZRV_Math
{
constinit const Matrix4 Matrix4::identity;

namespace
{
// 2x2 sub-determinants of rows 0-1 (s) and rows 2-3 (c) shared by the determinant and the adjugate.
struct Minors
{
    float s[6];
    float c[6];

    explicit Minors(const float* e)
    {
        s[0] = e[0] * e[5] - e[1] * e[4];
        s[1] = e[0] * e[6] - e[2] * e[4];
        s[2] = e[0] * e[7] - e[3] * e[4];
        s[3] = e[1] * e[6] - e[2] * e[5];
        s[4] = e[1] * e[7] - e[3] * e[5];
        s[5] = e[2] * e[7] - e[3] * e[6];
        c[0] = e[8] * e[13] - e[9] * e[12];
        c[1] = e[8] * e[14] - e[10] * e[12];
        c[2] = e[8] * e[15] - e[11] * e[12];
        c[3] = e[9] * e[14] - e[10] * e[13];
        c[4] = e[9] * e[15] - e[11] * e[13];
        c[5] = e[10] * e[15] - e[11] * e[14];
    }

    float Determinant() const
    {
        return s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
    }
};

// Identity with cos a at (i, i) and (j, j), sin a at (i, j) and -sin a at (j, i).
Matrix4 PlaneRotation(int i, int j, float a)
{
    const float c = std::cos(a);
    const float s = std::sin(a);
    Matrix4 m;
    m.Elements[4 * i + i] = c;
    m.Elements[4 * i + j] = s;
    m.Elements[4 * j + i] = -s;
    m.Elements[4 * j + j] = c;
    return m;
}
}

bool Matrix4::operator==(const Matrix4& b) const
{
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(Elements[i] - b.Elements[i]) <= 1e-4f))
            return false;
    return true;
}

Matrix4& Matrix4::Transpose()
{
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c)
            std::swap(Elements[4 * r + c], Elements[4 * c + r]);
    return *this;
}

Matrix4 Matrix4::Transposed() const
{
    Matrix4 m = *this;
    m.Transpose();
    return m;
}

float Matrix4::Determinant() const
{
    return Minors(Elements).Determinant();
}

Matrix4& Matrix4::Inverse()
{
    const float* e = Elements;
    const Minors m(e);
    const float d = m.Determinant();
    if (d == 0.0f)
        return *this;
    const float* s = m.s;
    const float* c = m.c;
    // Adjugate (transposed cofactors) over the determinant.
    const float adjugate[16] = {
        e[5] * c[5] - e[6] * c[4] + e[7] * c[3],
        -e[1] * c[5] + e[2] * c[4] - e[3] * c[3],
        e[13] * s[5] - e[14] * s[4] + e[15] * s[3],
        -e[9] * s[5] + e[10] * s[4] - e[11] * s[3],
        -e[4] * c[5] + e[6] * c[2] - e[7] * c[1],
        e[0] * c[5] - e[2] * c[2] + e[3] * c[1],
        -e[12] * s[5] + e[14] * s[2] - e[15] * s[1],
        e[8] * s[5] - e[10] * s[2] + e[11] * s[1],
        e[4] * c[4] - e[5] * c[2] + e[7] * c[0],
        -e[0] * c[4] + e[1] * c[2] - e[3] * c[0],
        e[12] * s[4] - e[13] * s[2] + e[15] * s[0],
        -e[8] * s[4] + e[9] * s[2] - e[11] * s[0],
        -e[4] * c[3] + e[5] * c[1] - e[6] * c[0],
        e[0] * c[3] - e[1] * c[1] + e[2] * c[0],
        -e[12] * s[3] + e[13] * s[1] - e[14] * s[0],
        e[8] * s[3] - e[9] * s[1] + e[10] * s[0],
    };
    for (int i = 0; i < 16; ++i)
        Elements[i] = adjugate[i] / d;
    return *this;
}

Matrix4 Matrix4::Inversed() const
{
    Matrix4 m = *this;
    m.Inverse();
    return m;
}

Matrix4 Matrix4::Translate(float x, float y, float z)
{
    Matrix4 m;
    m.Elements[3] = x;
    m.Elements[7] = y;
    m.Elements[11] = z;
    return m;
}

Matrix4 Matrix4::Translate(const Vector3& t)
{
    return Translate(t.x, t.y, t.z);
}

Matrix4 Matrix4::Scale(float x, float y, float z)
{
    Matrix4 m;
    m.Elements[0] = x;
    m.Elements[5] = y;
    m.Elements[10] = z;
    return m;
}

Matrix4 Matrix4::Scale(float s)
{
    return Scale(s, s, s);
}

Matrix4 Matrix4::Scale(const Vector3& s)
{
    return Scale(s.x, s.y, s.z);
}

Matrix4 Matrix4::RotateX(float a)
{
    return PlaneRotation(1, 2, a);
}

Matrix4 Matrix4::RotateY(float a)
{
    return PlaneRotation(2, 0, a);
}

Matrix4 Matrix4::RotateZ(float a)
{
    return PlaneRotation(0, 1, a);
}

Matrix4 Matrix4::Rotate(const Vector3& axis, float a)
{
    return Rotate(axis.x, axis.y, axis.z, a);
}

Matrix4 Matrix4::Rotate(float x, float y, float z, float a)
{
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float t = 1.0f - c;
    return Matrix4(t * x * x + c, t * x * y - s * z, t * x * z + s * y, 0.0f,
                   t * x * y + s * z, t * y * y + c, t * y * z - s * x, 0.0f,
                   t * x * z - s * y, t * y * z + s * x, t * z * z + c, 0.0f,
                   0.0f, 0.0f, 0.0f, 1.0f);
}

Matrix4 Matrix4::Rotate(float x, float y, float z)
{
    return RotateZ(z) * RotateY(y) * RotateX(x);
}

Matrix4 Matrix4::Rotate(const Vector3& angles)
{
    return Rotate(angles.x, angles.y, angles.z);
}

Matrix4 Matrix4::PerspectiveFovRH(float fovY, float aspect, float near, float far)
{
    const float t = std::tan(fovY * 0.5f);
    Matrix4 m;
    m.Zero();
    m.Elements[0] = 1.0f / (t * aspect);
    m.Elements[5] = 1.0f / t;
    m.Elements[10] = far / (near - far);
    m.Elements[11] = near * far / (near - far);
    m.Elements[14] = -1.0f;
    return m;
}

Matrix4 Matrix4::OrthogonalRH(float width, float height, float near, float far)
{
    Matrix4 m;
    m.Zero();
    m.Elements[0] = 2.0f / width;
    m.Elements[5] = 2.0f / height;
    m.Elements[10] = 1.0f / (near - far);
    // Row 3, not the translation column: content drawn at z = 0 keeps depth 0 and w = 1 for any near.
    m.Elements[14] = near / (near - far);
    m.Elements[15] = 1.0f;
    return m;
}

Matrix4 Matrix4::LookAtRH(const Vector3& eye, const Vector3& direction, const Vector3& up)
{
    const Vector3 s = direction.Cross(up);
    return Matrix4(s.x, s.y, s.z, -s.Dot(eye),
                   up.x, up.y, up.z, -up.Dot(eye),
                   -direction.x, -direction.y, -direction.z, direction.Dot(eye),
                   0.0f, 0.0f, 0.0f, 1.0f);
}

Matrix4 Matrix4::TRS(const Vector3& t, const Quaternion& q, const Vector3& s)
{
    // Translate·Rotate·Scale written out: the rotation's columns scaled, translation in column 3.
    Matrix4 m = ToMatrix4(q);
    for (int r = 0; r < 3; ++r)
    {
        m.Elements[4 * r + 0] *= s.x;
        m.Elements[4 * r + 1] *= s.y;
        m.Elements[4 * r + 2] *= s.z;
    }
    m.Elements[3] = t.x;
    m.Elements[7] = t.y;
    m.Elements[11] = t.z;
    return m;
}

Matrix4 Matrix4::Basis(const Vector3& a, const Vector3& b, const Vector3& c)
{
    return Matrix4(a.x, b.x, c.x, 0.0f,
                   a.y, b.y, c.y, 0.0f,
                   a.z, b.z, c.z, 0.0f,
                   0.0f, 0.0f, 0.0f, 1.0f);
}
}
