#pragma once
#include "ZRV_Math/Vector4.h"

namespace Vireo
{
// Trigger functions comparing and computing with Vector4.
struct TriggerMod_Vec4
{
    static bool NotEquals(const ZRV_Math::Vector4& a, const ZRV_Math::Vector4& b);
    // Exact per component, w included; NaN makes vectors unequal.
    static bool Equals(const ZRV_Math::Vector4& a, const ZRV_Math::Vector4& b);
    static ZRV_Math::Vector4 Add(const ZRV_Math::Vector4& a, const ZRV_Math::Vector4& b);
    static ZRV_Math::Vector4 Subtract(const ZRV_Math::Vector4& a, const ZRV_Math::Vector4& b);
    static ZRV_Math::Vector4 Multiply(const ZRV_Math::Vector4& a, float b);
    // Multiplies by the single-precision reciprocal of b.
    static ZRV_Math::Vector4 Divide(const ZRV_Math::Vector4& a, float b);
};
} // namespace Vireo
