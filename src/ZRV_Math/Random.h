#pragma once

namespace ZRV_Math
{
// Largest value RandomInt() returns; the engine's ranges assume 15 bits.
constexpr int k_RandomMax = 32767;

// A value from 0 to k_RandomMax drawn from the C generator (seeded with srand).
int RandomInt();
}
