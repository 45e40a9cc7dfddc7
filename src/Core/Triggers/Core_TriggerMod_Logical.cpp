/*
 * Gives triggers the boolean operators as plain functions, each registered with its sentence.
 */
#include "Core/Triggers/Core_TriggerMod_Logical.h"

#include "Core/Core_Registration.h"

using Vireo::TriggerMod_Logical;

VIREO_REGISTER_TYPE(Vireo::TriggerMod_Logical, "TriggerMod_Logical")
{
    const auto add = [this](const char* name, auto function, const char* sentence) {
        AddStaticFunction(name, function);
        AddFieldAttribute<Vireo::TriggerAttr>(name, "Logical", sentence);
    };
    add("Not", &TriggerMod_Logical::Not, "not {0:bool}");
    add("And", &TriggerMod_Logical::And, "{0:bool} and {1:bool}");
    add("Nand", &TriggerMod_Logical::Nand, "{0:bool} nand {1:bool}");
    add("Or", &TriggerMod_Logical::Or, "{0:bool} or {1:bool}");
    add("Nor", &TriggerMod_Logical::Nor, "{0:bool} nor {1:bool}");
    add("Xor", &TriggerMod_Logical::Xor, "{0:bool} xor {1:bool}");
}

namespace Vireo
{
bool TriggerMod_Logical::Not(bool a) { return !a; }
// Both operands arrive as finished values, so the operator here cannot spare the evaluation of the
// second one, unlike && written directly in C++.
bool TriggerMod_Logical::And(bool a, bool b) { return a && b; }
bool TriggerMod_Logical::Nand(bool a, bool b) { return !(a && b); }
bool TriggerMod_Logical::Or(bool a, bool b) { return a || b; }
// True just when both are false; Nand is false just when both are true.
bool TriggerMod_Logical::Nor(bool a, bool b) { return !(a || b); }
// For bools, being different is exactly one of them being true.
bool TriggerMod_Logical::Xor(bool a, bool b) { return a != b; }
} // namespace Vireo
