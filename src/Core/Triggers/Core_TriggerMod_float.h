#pragma once

namespace Vireo
{
// Trigger functions comparing and computing with floats.
struct TriggerMod_float
{
    // Plain IEEE operations: no tolerance, NaN equals nothing.
    static bool NotEquals(float a, float b);
    static bool Equals(float a, float b);
    static bool LessThan(float a, float b);
    static bool LessThanOrEqualTo(float a, float b);
    static bool GreaterThan(float a, float b);
    static bool GreaterThanOrEqualTo(float a, float b);
    static float Add(float a, float b);
    static float Subtract(float a, float b);
    static float Multiply(float a, float b);
    static float Divide(float a, float b);
};
} // namespace Vireo
