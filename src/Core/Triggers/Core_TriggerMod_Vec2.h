#pragma once
#include "ZRV_Math/Vector2.h"

namespace Vireo
{
// Trigger functions comparing and computing with Vector2.
struct TriggerMod_Vec2
{
    static bool NotEquals(const ZRV_Math::Vector2& a, const ZRV_Math::Vector2& b);
    // Exact per component, w included; NaN makes vectors unequal.
    static bool Equals(const ZRV_Math::Vector2& a, const ZRV_Math::Vector2& b);
    static ZRV_Math::Vector2 Add(const ZRV_Math::Vector2& a, const ZRV_Math::Vector2& b);
    static ZRV_Math::Vector2 Subtract(const ZRV_Math::Vector2& a, const ZRV_Math::Vector2& b);
    static ZRV_Math::Vector2 Multiply(const ZRV_Math::Vector2& a, float b);
    // Multiplies by the single-precision reciprocal of b.
    static ZRV_Math::Vector2 Divide(const ZRV_Math::Vector2& a, float b);
};
} // namespace Vireo
