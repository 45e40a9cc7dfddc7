#pragma once

// Random values from the C runtime's generator, shared with the whole process and seeded with srand.
// Every random draw of the engine and the game goes through RandomInt.

#include "ZRV_Math/Vector2.h"
#include "ZRV_Math/Vector3.h"

namespace ZRV_Math
{
// Largest value RandomInt() returns; the engine's ranges assume 15 bits.
constexpr int k_RandomMax = 32767;

// A value from 0 to k_RandomMax drawn from rand().
int RandomInt();

// lo + RandomInt()/32767·(hi - lo): both bounds inclusive, reversed bounds allowed.
float RandomRange(float lo, float hi);
// Per component, drawing y first, then x.
Vector2 RandomRange(const Vector2& lo, const Vector2& hi);
// Per component, drawing z first, then y, then x.
Vector3 RandomRange(const Vector3& lo, const Vector3& hi);
// A deterministic vector not parallel to a non-zero v: (-v.y, v.x, v.z), else (-v.z, 0, 0), else zero.
// Not normalized; perpendicular to v only when v.z is 0.
Vector3 RandomNormal(const Vector3& v);
}
