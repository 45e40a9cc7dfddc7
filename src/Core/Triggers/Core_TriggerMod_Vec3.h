#pragma once
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// Trigger functions comparing and computing with Vector3.
struct TriggerMod_Vec3
{
    static bool NotEquals(const ZRV_Math::Vector3& a, const ZRV_Math::Vector3& b);
    // Exact per component, w included; NaN makes vectors unequal.
    static bool Equals(const ZRV_Math::Vector3& a, const ZRV_Math::Vector3& b);
    static ZRV_Math::Vector3 Add(const ZRV_Math::Vector3& a, const ZRV_Math::Vector3& b);
    static ZRV_Math::Vector3 Subtract(const ZRV_Math::Vector3& a, const ZRV_Math::Vector3& b);
    static ZRV_Math::Vector3 Multiply(const ZRV_Math::Vector3& a, float b);
    // Multiplies by the single-precision reciprocal of b.
    static ZRV_Math::Vector3 Divide(const ZRV_Math::Vector3& a, float b);
};
} // namespace Vireo
