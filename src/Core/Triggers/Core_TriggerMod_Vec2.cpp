/*
 * Offers the two-component vector operations to triggers: each is registered as a static function
 * with a sentence, and its body applies the matching Vector2 operator.
 */
#include "Core/Triggers/Core_TriggerMod_Vec2.h"

#include "Core/Core_Registration.h"

using Vireo::TriggerMod_Vec2;

VIREO_REGISTER_HANDLE_TYPE(Vireo::TriggerMod_Vec2, "Handle<TriggerMod_Vec2>")

VIREO_REGISTER_TYPE(Vireo::TriggerMod_Vec2, "TriggerMod_Vec2")
{
    // The function and its TriggerAttr have to carry the same name, as TriggerObject refuses a
    // saved function that has no such attribute.
    const auto add = [this](const char* name, auto function, const char* sentence) {
        AddStaticFunction(name, function);
        AddFieldAttribute<Vireo::TriggerAttr>(name, "Vector2", sentence);
    };
    add("NotEquals", &TriggerMod_Vec2::NotEquals, "{0:Vec2} is not equal to {1:Vec2}");
    add("Equals", &TriggerMod_Vec2::Equals, "{0:Vec2} is equal to {1:Vec2}");
    add("Add", &TriggerMod_Vec2::Add, "{0:Vec2} + {1:Vec2}");
    add("Subtract", &TriggerMod_Vec2::Subtract, "{0:Vec2} - {1:Vec2}");
    // Slot 1 is a float because the second parameter is a scalar: x = 2, y = 3 times 2 gives x =
    // 4, y = 6.
    add("Multiply", &TriggerMod_Vec2::Multiply, "{0:Vec2} * {1:float}");
    add("Divide", &TriggerMod_Vec2::Divide, "{0:Vec2} / {1:float}");
}

namespace Vireo
{
bool TriggerMod_Vec2::NotEquals(const ZRV_Math::Vector2& a, const ZRV_Math::Vector2& b) { return a != b; }
bool TriggerMod_Vec2::Equals(const ZRV_Math::Vector2& a, const ZRV_Math::Vector2& b) { return a == b; }
ZRV_Math::Vector2 TriggerMod_Vec2::Add(const ZRV_Math::Vector2& a, const ZRV_Math::Vector2& b) { return a + b; }
ZRV_Math::Vector2 TriggerMod_Vec2::Subtract(const ZRV_Math::Vector2& a, const ZRV_Math::Vector2& b) { return a - b; }
ZRV_Math::Vector2 TriggerMod_Vec2::Multiply(const ZRV_Math::Vector2& a, float b) { return a * b; }
// b is not tested for zero here, unlike in TriggerMod_int::Divide.
ZRV_Math::Vector2 TriggerMod_Vec2::Divide(const ZRV_Math::Vector2& a, float b) { return a / b; }
} // namespace Vireo
