#pragma once

#include <string>

#include "Core/Core_Event.h"
#include "Core/Core_TypeOf.h"
#include "Reflection/Class.h"

namespace Vireo
{
// A text carried on an event, such as a music marker's label.
class StringEvent final : public Event
{
public:
    StringEvent()
    {
        Id = 0;
        Channels = 0;
    }
    StringEvent(const StringEvent& other) = default;
    StringEvent& operator=(const StringEvent& other) = default;

    // Defines the type on first use, so a record answers before anything else asked.
    Handle<Class> GetType() const override { return KindOf<StringEvent>(); }

    std::string StringID;
};
}
