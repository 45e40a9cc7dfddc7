/*
 * Carries the button a gamepad event is about, next to the inherited controller index; Button
 * stays btn_Invalid until someone sets it.
 */
#pragma once

#include "Core/Core_ControllerEvent.h"
#include "Util/Button.h"

namespace Vireo
{
// A gamepad button was held, triggered or released.
class ControllerButtonEvent : public ControllerEvent
{
public:
    ControllerButtonEvent() {}
    ControllerButtonEvent(const ControllerButtonEvent& other) = default;
    ControllerButtonEvent& operator=(const ControllerButtonEvent& other) = default;

    Handle<Class> GetType() const override;

    Vireo::Button Button = btn_Invalid;
};
}
