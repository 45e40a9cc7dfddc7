/*
 * Event record that carries the index of the gamepad concerned, 0 unless set; button events build
 * on it.
 */
#pragma once

#include "Core/Core_Event.h"

namespace Vireo
{
// A gamepad connected or disconnected.
class ControllerEvent : public Event
{
public:
    ControllerEvent() {}
    ControllerEvent(const ControllerEvent& other) = default;
    ControllerEvent& operator=(const ControllerEvent& other) = default;

    Handle<Class> GetType() const override;

    unsigned int ControllerIndex = 0;
};
}
