#pragma once
#include "Core/Core_Handle.h"
#include "Util/Object.h"

#include <cstdint>
#include <string>

namespace Vireo
{
class EnumConstant;

// An event a trigger waits for: an event enum constant carrying a TriggerEventAttr.
class TriggerEvent
{
public:
    // The Id of an event that names no constant: it matches no queued event.
    static constexpr std::uint32_t k_NoEvent = 0xFFFFFFFFu;

    static Object Serialize(const TriggerEvent& event);
    static bool Deserialize(const Object& source, TriggerEvent& event);

    // The event type number (the constant's integral value).
    std::uint32_t Id = 0;
    Handle<EnumConstant> Constant;
    // The description of the constant's TriggerEventAttr.
    std::string Text;
};
} // namespace Vireo
