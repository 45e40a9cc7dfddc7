#include "ZRV_Math/Random.h"

#include <cstdlib>

namespace ZRV_Math
{
int RandomInt()
{
    // glibc's rand() reaches 2^31-1; keep the low 15 bits so every caller sees 0..32767.
    return std::rand() & k_RandomMax;
}

float RandomRange(float lo, float hi)
{
    constexpr float k = 1.0f / 32767.0f;
    return lo + (static_cast<float>(RandomInt()) * k) * (hi - lo);
}

Vector2 RandomRange(const Vector2& lo, const Vector2& hi)
{
    // Drawn one statement at a time so the order (y, then x) is fixed for seeded sequences.
    const float y = RandomRange(lo.y, hi.y);
    const float x = RandomRange(lo.x, hi.x);
    return {x, y};
}

Vector3 RandomRange(const Vector3& lo, const Vector3& hi)
{
    // Drawn one statement at a time so the order (z, y, then x) is fixed for seeded sequences.
    const float z = RandomRange(lo.z, hi.z);
    const float y = RandomRange(lo.y, hi.y);
    const float x = RandomRange(lo.x, hi.x);
    return {x, y, z};
}

Vector3 RandomNormal(const Vector3& v)
{
    if (v.x != 0.0f || v.y != 0.0f)
        return {-v.y, v.x, v.z};
    if (v.z != 0.0f)
        return {-v.z, v.y, v.x};
    return Vector3::zero;
}
}
