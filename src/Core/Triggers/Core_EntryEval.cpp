/*
 * Registers the EntryEval enum with reflection, int-backed, so its three constants can be found by
 * name.
 */
#include "Core/Triggers/Core_EntryEval.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::EntryEval, "EntryEval")
{
    AddValueLifetime();
    i_SetEnumUnderlyingInt();
    AddEnumConstant("Value", Vireo::EntryEval::Value);
    AddEnumConstant("Variable", Vireo::EntryEval::Variable);
    AddEnumConstant("Function", Vireo::EntryEval::Function);
}
