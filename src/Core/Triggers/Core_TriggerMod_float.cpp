/*
 * Gives triggers the float comparisons and basic arithmetic, registering each static function with
 * the sentence that describes it; the bodies are single operators without tolerance or range
 * checks.
 */
#include "Core/Triggers/Core_TriggerMod_float.h"

#include "Core/Core_Registration.h"

using Vireo::TriggerMod_float;

VIREO_REGISTER_HANDLE_TYPE(Vireo::TriggerMod_float, "Handle<TriggerMod_float>")

VIREO_REGISTER_TYPE(Vireo::TriggerMod_float, "TriggerMod_float")
{
    // Name, function and sentence are registered together, because TriggerObject accepts a saved
    // function only if it has a TriggerAttr.
    const auto add = [this](const char* name, auto function, const char* sentence) {
        AddStaticFunction(name, function);
        AddFieldAttribute<Vireo::TriggerAttr>(name, "Float", sentence);
    };
    add("NotEquals", &TriggerMod_float::NotEquals, "{0:float} is not equal to {1:float}");
    add("Equals", &TriggerMod_float::Equals, "{0:float} is equal to {1:float}");
    add("LessThan", &TriggerMod_float::LessThan, "{0:float} is less than {1:float}");
    add("LessThanOrEqualTo", &TriggerMod_float::LessThanOrEqualTo, "{0:float} is less than or equal to {1:float}");
    add("GreaterThan", &TriggerMod_float::GreaterThan, "{0:float} is greater than {1:float}");
    add("GreaterThanOrEqualTo", &TriggerMod_float::GreaterThanOrEqualTo, "{0:float} is greater than or equal to {1:float}");
    add("Add", &TriggerMod_float::Add, "{0:float} + {1:float}");
    add("Subtract", &TriggerMod_float::Subtract, "{0:float} - {1:float}");
    add("Multiply", &TriggerMod_float::Multiply, "{0:float} * {1:float}");
    add("Divide", &TriggerMod_float::Divide, "{0:float} / {1:float}");
}

namespace Vireo
{
// Written as the negation of Equals, so the two always disagree: for NaN and NaN this is true and
// Equals is false.
bool TriggerMod_float::NotEquals(float a, float b) { return !(a == b); }
bool TriggerMod_float::Equals(float a, float b) { return a == b; }
bool TriggerMod_float::LessThan(float a, float b) { return a < b; }
// With a NaN operand all four order comparisons are false, so a false result here does not imply
// that GreaterThan is true.
bool TriggerMod_float::LessThanOrEqualTo(float a, float b) { return a <= b; }
bool TriggerMod_float::GreaterThan(float a, float b) { return a > b; }
bool TriggerMod_float::GreaterThanOrEqualTo(float a, float b) { return a >= b; }
float TriggerMod_float::Add(float a, float b) { return a + b; }
float TriggerMod_float::Subtract(float a, float b) { return a - b; }
float TriggerMod_float::Multiply(float a, float b) { return a * b; }
// A zero divisor is passed on: 1 / 0 gives infinity and 0 / 0 gives NaN.
float TriggerMod_float::Divide(float a, float b) { return a / b; }
} // namespace Vireo
