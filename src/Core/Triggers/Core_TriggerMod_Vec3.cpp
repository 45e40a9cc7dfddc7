/*
 * Makes three-component vector comparison and arithmetic callable from triggers, pairing each
 * registered name and sentence with a function that applies one Vector3 operator.
 */
#include "Core/Triggers/Core_TriggerMod_Vec3.h"

#include "Core/Core_Registration.h"

using Vireo::TriggerMod_Vec3;

VIREO_REGISTER_HANDLE_TYPE(Vireo::TriggerMod_Vec3, "Handle<TriggerMod_Vec3>")

VIREO_REGISTER_TYPE(Vireo::TriggerMod_Vec3, "TriggerMod_Vec3")
{
    // Both calls use one name, so the attribute lands on the function just added; without it
    // TriggerObject::i_ReadMembers rejects the function.
    const auto add = [this](const char* name, auto function, const char* sentence) {
        AddStaticFunction(name, function);
        AddFieldAttribute<Vireo::TriggerAttr>(name, "Vector3", sentence);
    };
    add("NotEquals", &TriggerMod_Vec3::NotEquals, "{0:Vec3} is not equal to {1:Vec3}");
    add("Equals", &TriggerMod_Vec3::Equals, "{0:Vec3} is equal to {1:Vec3}");
    add("Add", &TriggerMod_Vec3::Add, "{0:Vec3} + {1:Vec3}");
    add("Subtract", &TriggerMod_Vec3::Subtract, "{0:Vec3} - {1:Vec3}");
    add("Multiply", &TriggerMod_Vec3::Multiply, "{0:Vec3} * {1:float}");
    // The slot numbers follow the parameter order, so the divisor is slot 1; swapping them would
    // change what the sentence says, not what is computed.
    add("Divide", &TriggerMod_Vec3::Divide, "{0:Vec3} / {1:float}");
}

namespace Vireo
{
// A NaN component makes this true even when a vector is compared with itself.
bool TriggerMod_Vec3::NotEquals(const ZRV_Math::Vector3& a, const ZRV_Math::Vector3& b) { return a != b; }
bool TriggerMod_Vec3::Equals(const ZRV_Math::Vector3& a, const ZRV_Math::Vector3& b) { return a == b; }
ZRV_Math::Vector3 TriggerMod_Vec3::Add(const ZRV_Math::Vector3& a, const ZRV_Math::Vector3& b) { return a + b; }
ZRV_Math::Vector3 TriggerMod_Vec3::Subtract(const ZRV_Math::Vector3& a, const ZRV_Math::Vector3& b) { return a - b; }
ZRV_Math::Vector3 TriggerMod_Vec3::Multiply(const ZRV_Math::Vector3& a, float b) { return a * b; }
ZRV_Math::Vector3 TriggerMod_Vec3::Divide(const ZRV_Math::Vector3& a, float b) { return a / b; }
} // namespace Vireo
