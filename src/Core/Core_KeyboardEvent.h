/*
 * Carries one unsigned Key, 0 until it is set, on top of the base event's data.
 */
#pragma once

#include "Core/Core_Event.h"

namespace Vireo
{
// A keyboard key event.
class KeyboardEvent : public Event
{
public:
    KeyboardEvent() {}
    KeyboardEvent(const KeyboardEvent& other) = default;
    KeyboardEvent& operator=(const KeyboardEvent& other) = default;

    Handle<Class> GetType() const override;

    unsigned int Key = 0;
};
}
