#pragma once
#include <cstdint>

namespace Vireo
{
// Where a trigger entry takes its value from. Other numbers may be stored (a
// saved entry without "UseValue" reads as -1) and give an empty value.
enum class EntryEval : std::int32_t
{
    Value = 0,
    // A trigger variable of the running trigger's owner, else a field of the event.
    Variable = 1,
    // The result of the entry's bound function called with its sub-entries.
    Function = 2,
};
} // namespace Vireo
