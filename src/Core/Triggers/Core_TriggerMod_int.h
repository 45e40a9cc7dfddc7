#pragma once

namespace Vireo
{
// Trigger functions comparing and computing with 32-bit ints.
struct TriggerMod_int
{
    static bool NotEquals(int a, int b);
    static bool Equals(int a, int b);
    static bool LessThan(int a, int b);
    static bool LessThanOrEqualTo(int a, int b);
    static bool GreaterThan(int a, int b);
    static bool GreaterThanOrEqualTo(int a, int b);
    // Add, Subtract and Multiply wrap around.
    static int Add(int a, int b);
    static int Subtract(int a, int b);
    static int Multiply(int a, int b);
    // Truncated toward zero; x / 0 gives 0 and the smallest int / -1 the smallest int.
    static int Divide(int a, int b);
};
} // namespace Vireo
