/*
 * Publishes the four-component vector operations as static trigger functions, each with its
 * sentence and a body of one Vector4 operator.
 */
#include "Core/Triggers/Core_TriggerMod_Vec4.h"

#include "Core/Core_Registration.h"

using Vireo::TriggerMod_Vec4;

VIREO_REGISTER_HANDLE_TYPE(Vireo::TriggerMod_Vec4, "Handle<TriggerMod_Vec4>")

VIREO_REGISTER_TYPE(Vireo::TriggerMod_Vec4, "TriggerMod_Vec4")
{
    // A new operation should be added through this helper, since a function registered without a
    // TriggerAttr cannot be restored by TriggerObject::i_ReadMembers.
    const auto add = [this](const char* name, auto function, const char* sentence) {
        AddStaticFunction(name, function);
        AddFieldAttribute<Vireo::TriggerAttr>(name, "Vector4", sentence);
    };
    add("NotEquals", &TriggerMod_Vec4::NotEquals, "{0:Vec4} is not equal to {1:Vec4}");
    add("Equals", &TriggerMod_Vec4::Equals, "{0:Vec4} is equal to {1:Vec4}");
    add("Add", &TriggerMod_Vec4::Add, "{0:Vec4} + {1:Vec4}");
    add("Subtract", &TriggerMod_Vec4::Subtract, "{0:Vec4} - {1:Vec4}");
    // The float slot matches the scalar parameter; a Vec4 in slot 1 would not describe this
    // function.
    add("Multiply", &TriggerMod_Vec4::Multiply, "{0:Vec4} * {1:float}");
    add("Divide", &TriggerMod_Vec4::Divide, "{0:Vec4} / {1:float}");
}

namespace Vireo
{
bool TriggerMod_Vec4::NotEquals(const ZRV_Math::Vector4& a, const ZRV_Math::Vector4& b) { return a != b; }
bool TriggerMod_Vec4::Equals(const ZRV_Math::Vector4& a, const ZRV_Math::Vector4& b) { return a == b; }
ZRV_Math::Vector4 TriggerMod_Vec4::Add(const ZRV_Math::Vector4& a, const ZRV_Math::Vector4& b) { return a + b; }
ZRV_Math::Vector4 TriggerMod_Vec4::Subtract(const ZRV_Math::Vector4& a, const ZRV_Math::Vector4& b) { return a - b; }
ZRV_Math::Vector4 TriggerMod_Vec4::Multiply(const ZRV_Math::Vector4& a, float b) { return a * b; }
// Going through the reciprocal, a division by 4 multiplies by exactly 0.25, while for 3 the
// reciprocal is rounded first, so the last bit can differ from a direct division.
ZRV_Math::Vector4 TriggerMod_Vec4::Divide(const ZRV_Math::Vector4& a, float b) { return a / b; }
} // namespace Vireo
