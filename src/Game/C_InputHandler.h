#pragma once

#include <cstdint>

#include "Core/Core_Component.h"
#include "Util/Button.h"
#include "Util/Key.h"
#include "ZRV_Math/Vector2.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// One bindable control: the key read without a gamepad, the button with one.
struct InputBinding
{
    std::int32_t key = 0;
    std::int32_t button = -1;
};

// The player's controls. Every answer comes from one gamepad (while
// GamepadConnected holds) or from the keyboard and mouse, never from both;
// a disabled handler answers false and zero vectors without reading a device.
class CInputHandler : public Component
{
public:
    static constexpr int k_BindingCount = 2;
    // Stick components at or below this magnitude read as 0.
    static constexpr float k_DeadZone = 0.25f;

    CInputHandler() = default;
    CInputHandler(const CInputHandler& other) = default;

    Handle<Class> GetType() const override;

    // Stores the control at index (0 or 1) and returns index.
    int SetBinding(int index, Key key, Button button);
    bool IsHeld(int index) const;
    // Pressed this frame.
    bool IsTriggered(int index) const;
    // Released this frame.
    bool IsReleased(int index) const;

    // (x, 0, z): x positive for the left key or stick left, z positive for
    // back; stick components within the dead zone are 0. Not normalised.
    ZRV_Math::Vector3 GetMovement() const;
    // GetMovement normalised; no input gives the zero vector.
    ZRV_Math::Vector3 GetMovementDirection() const;
    // With a gamepad the right stick in the x-z plane; otherwise the unit
    // direction from worldPosition's window point to the mouse, in the x-y
    // plane (x right, y up).
    ZRV_Math::Vector3 GetAim(const ZRV_Math::Vector3& worldPosition) const;

    bool IsGamepadConnected() const { return GamepadConnected; }
    // Reads the gamepad ControlIndex into GamepadConnected and returns it.
    bool UpdateGamepadConnected();

    // min <= |v.x| <= max and min <= |v.y| <= max.
    static bool InRange(const ZRV_Math::Vector2& v, float min, float max);

    // The gamepad every gamepad query reads; stored in files, but replaced by
    // the player's index when the player joins the input system.
    std::int32_t ControlIndex = 0;
    InputBinding Bindings[k_BindingCount];
    bool GamepadConnected = false;

private:
    const InputBinding* i_Binding(int index) const;
};
}
