#pragma once

#include <string>

#include "Core/Core_Event.h"

namespace Vireo
{
// A text carried on an event, such as a music marker's label.
class StringEvent : public Event
{
public:
    StringEvent();
    StringEvent(const StringEvent& other) = default;
    StringEvent& operator=(const StringEvent& other) = default;

    Handle<Class> GetType() const override;

    std::string StringID;
};
}
