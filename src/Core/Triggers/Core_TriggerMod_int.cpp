/*
 * Gives triggers integer comparisons and arithmetic whose result is defined for every pair of
 * operands: overflow wraps, and Divide handles its two special cases before dividing.
 */
#include "Core/Triggers/Core_TriggerMod_int.h"

#include "Core/Core_Registration.h"
#include <climits>

using Vireo::TriggerMod_int;

VIREO_REGISTER_HANDLE_TYPE(Vireo::TriggerMod_int, "Handle<TriggerMod_int>")

VIREO_REGISTER_TYPE(Vireo::TriggerMod_int, "TriggerMod_int")
{
    // The attribute is attached by the function's name, and TriggerObject looks for it when it
    // restores a saved call.
    const auto add = [this](const char* name, auto function, const char* sentence) {
        AddStaticFunction(name, function);
        AddFieldAttribute<Vireo::TriggerAttr>(name, "Integer", sentence);
    };
    add("NotEquals", &TriggerMod_int::NotEquals, "{0:int} is not equal to {1:int}");
    add("Equals", &TriggerMod_int::Equals, "{0:int} is equal to {1:int}");
    add("LessThan", &TriggerMod_int::LessThan, "{0:int} is less than {1:int}");
    add("LessThanOrEqualTo", &TriggerMod_int::LessThanOrEqualTo, "{0:int} is less than or equal to {1:int}");
    add("GreaterThan", &TriggerMod_int::GreaterThan, "{0:int} is greater than {1:int}");
    add("GreaterThanOrEqualTo", &TriggerMod_int::GreaterThanOrEqualTo, "{0:int} is greater than or equal to {1:int}");
    add("Add", &TriggerMod_int::Add, "{0:int} + {1:int}");
    add("Subtract", &TriggerMod_int::Subtract, "{0:int} - {1:int}");
    add("Multiply", &TriggerMod_int::Multiply, "{0:int} * {1:int}");
    add("Divide", &TriggerMod_int::Divide, "{0:int} / {1:int}");
}

namespace Vireo
{
bool TriggerMod_int::NotEquals(int a, int b) { return a != b; }
bool TriggerMod_int::Equals(int a, int b) { return a == b; }
bool TriggerMod_int::LessThan(int a, int b) { return a < b; }
bool TriggerMod_int::LessThanOrEqualTo(int a, int b) { return a <= b; }
bool TriggerMod_int::GreaterThan(int a, int b) { return a > b; }
bool TriggerMod_int::GreaterThanOrEqualTo(int a, int b) { return a >= b; }
// Signed overflow is undefined in C++, so the sum is formed in unsigned arithmetic, modulo 2^32:
// 2147483647 + 1 comes back as -2147483648.
int TriggerMod_int::Add(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); }
int TriggerMod_int::Subtract(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b)); }
// Only the low 32 bits are kept: 65536 * 65536 is 2^32 and gives 0.
int TriggerMod_int::Multiply(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) * static_cast<unsigned>(b)); }

int TriggerMod_int::Divide(int a, int b)
{
    // This has to come before the division, which is undefined for a zero divisor.
    if (b == 0)
        return 0;
    // The true quotient, 2147483648, does not fit an int, and dividing would be undefined; the
    // result equals the wrapped value.
    if (a == INT_MIN && b == -1)
        return INT_MIN;
    // The fraction is dropped, so -7 / 2 gives -3.
    return a / b;
}
} // namespace Vireo
