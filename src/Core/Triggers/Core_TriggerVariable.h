#pragma once
#include "Core/Core_Handle.h"
#include "Reflection/ValVariant.h"
#include "Util/Object.h"

#include <string>

namespace Vireo
{
class Type;

// A named, typed value of a trigger component, read by entries and written by
// the For, Set and Set-on actions.
class TriggerVariable
{
public:
    // "Unnamed", an int holding 0, a saved and writable user variable.
    TriggerVariable();
    TriggerVariable(const TriggerVariable& other) = default;
    TriggerVariable& operator=(const TriggerVariable& other) = default;

    static Object Serialize(const TriggerVariable& variable);
    static bool Deserialize(const Object& source, TriggerVariable& variable);

    std::string Name = "Unnamed";
    Handle<Vireo::Type> Type;
    ValVariant Data;
    // One of "This", "Owner", "Parent" and "Space", refreshed by every run.
    bool IsBuiltIn = false;
    // Written by the component's saved form.
    bool IsSaved = true;
    // Left alone by For, Set and Set-on.
    bool IsReadOnly = false;
};
} // namespace Vireo
