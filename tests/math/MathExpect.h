/*
 * Prints the maths types and compares them within a tolerance, so that a failed check shows both
 * values. The EXPECT_MATH_NEAR macro calls the template Near, which views each object as a row of
 * floats and passes them to the pointer form; on failure the stream operators add the two full
 * values.
 */
#pragma once

#include "ZRV_Math/ZRV_Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

// Printers and tolerance checks shared by the maths tests.
namespace ZRV_Math
{
// Standing in ZRV_Math, these operators are found by argument-dependent lookup when gtest prints a
// value.
inline std::ostream& operator<<(std::ostream& os, const Vector2& v) { return os << "(" << v.x << ", " << v.y << ")"; }
inline std::ostream& operator<<(std::ostream& os, const Vector3& v)
{
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Vector4& v)
{
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Quaternion& q)
{
    return os << "q(" << q.w << ", " << q.x << ", " << q.y << ", " << q.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Matrix4& m)
{
    os << "[";
    for (int i = 0; i < 16; ++i)
        os << m.Elements[i] << (i == 15 ? "]" : (i % 4 == 3 ? " | " : " "));
    return os;
}
}

namespace MathExpect
{
constexpr float k_Tolerance = 1e-4f;

inline testing::AssertionResult Near(const float* a, const float* b, int count, float tolerance)
{
    // The negated comparison makes NaN fail, since NaN <= tolerance is false.
    for (int i = 0; i < count; ++i)
        if (!(std::fabs(a[i] - b[i]) <= tolerance))
            return testing::AssertionFailure() << "component " << i << ": " << a[i] << " vs " << b[i];
    return testing::AssertionSuccess();
}

template <typename T>
testing::AssertionResult Near(const T& a, const T& b, float tolerance = k_Tolerance)
{
    // T must consist of packed floats alone, as its bytes are read as a float array.
    static_assert(sizeof(T) % sizeof(float) == 0);
    testing::AssertionResult r = Near(reinterpret_cast<const float*>(&a), reinterpret_cast<const float*>(&b),
                                      int(sizeof(T) / sizeof(float)), tolerance);
    if (!r)
        r << "\n  actual   " << a << "\n  expected " << b;
    return r;
}
}

#define EXPECT_MATH_NEAR(actual, expected) EXPECT_TRUE(MathExpect::Near(actual, expected))
