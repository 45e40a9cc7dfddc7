#pragma once

#include <cmath>
#include <cstdint>

#include "Core/Core_Component.h"
#include "Rendering/Rendering.h"
#include "Util/Button.h"
#include "Util/Input.h"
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

    // (x, 0, z): x positive for the right key or the stick pushed right, z
    // positive for back; stick components within the dead zone are 0. Not normalised.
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
    // Null when disabled or out of range.
    const InputBinding* i_Binding(int index) const;
    static float i_PastDeadZone(float value) { return std::fabs(value) > k_DeadZone ? value : 0.0f; }
    // A negative index from a file reads as no gamepad rather than wrapping to a huge one.
    static unsigned i_Pad(std::int32_t index)
    {
        return index < 0 ? Input::k_MaxGamepads : static_cast<unsigned>(index);
    }
};

// The queries are inline: they are small, and whoever holds the component
// (tests included) can ask them without reaching into the module.
inline int CInputHandler::SetBinding(int index, Key key, Button button)
{
    if (index >= 0 && index < k_BindingCount)
        Bindings[index] = InputBinding{key, button};
    return index;
}

inline const InputBinding* CInputHandler::i_Binding(int index) const
{
    if (!Enabled || index < 0 || index >= k_BindingCount)
        return nullptr;
    return &Bindings[index];
}

inline bool CInputHandler::IsHeld(int index) const
{
    const InputBinding* binding = i_Binding(index);
    if (binding == nullptr)
        return false;
    if (GamepadConnected)
        return Input::GamepadButtonHeld(static_cast<Button>(binding->button), i_Pad(ControlIndex));
    return Input::KeyDown(static_cast<Key>(binding->key));
}

inline bool CInputHandler::IsTriggered(int index) const
{
    const InputBinding* binding = i_Binding(index);
    if (binding == nullptr)
        return false;
    if (GamepadConnected)
        return Input::GamepadButtonTriggered(static_cast<Button>(binding->button), i_Pad(ControlIndex));
    return Input::KeyTriggered(static_cast<Key>(binding->key));
}

inline bool CInputHandler::IsReleased(int index) const
{
    const InputBinding* binding = i_Binding(index);
    if (binding == nullptr)
        return false;
    if (GamepadConnected)
        return Input::GamepadButtonReleased(static_cast<Button>(binding->button), i_Pad(ControlIndex));
    return Input::KeyReleased(static_cast<Key>(binding->key));
}

inline ZRV_Math::Vector3 CInputHandler::GetMovement() const
{
    if (!Enabled)
        return ZRV_Math::Vector3(0.0f, 0.0f, 0.0f);
    if (GamepadConnected)
    {
        const unsigned pad = i_Pad(ControlIndex);
        return ZRV_Math::Vector3(i_PastDeadZone(Input::GamepadLeftXAxis(pad)), 0.0f,
                                 i_PastDeadZone(-Input::GamepadLeftYAxis(pad)));
    }
    const auto down = [](Key key) { return Input::KeyDown(key) ? 1.0f : 0.0f; };
    // D is +x as a stick pushed right is: the screen's right once the camera basis is applied.
    return ZRV_Math::Vector3(down(key_D) - down(key_A), 0.0f, down(key_S) - down(key_W));
}

inline ZRV_Math::Vector3 CInputHandler::GetMovementDirection() const
{
    return GetMovement().Normalized();
}

inline ZRV_Math::Vector3 CInputHandler::GetAim(const ZRV_Math::Vector3& worldPosition) const
{
    if (!Enabled)
        return ZRV_Math::Vector3(0.0f, 0.0f, 0.0f);
    if (GamepadConnected)
    {
        const unsigned pad = i_Pad(ControlIndex);
        return ZRV_Math::Vector3(i_PastDeadZone(Input::GamepadRightXAxis(pad)), 0.0f,
                                 i_PastDeadZone(-Input::GamepadRightYAxis(pad)));
    }
    const ZRV_Math::Vector2 screen = Rendering::WorldToScreen(worldPosition);
    const ZRV_Math::Vector3 aim(static_cast<float>(Input::MouseXPos()) - screen.x,
                                screen.y - static_cast<float>(Input::MouseYPos()), 0.0f);
    return aim.Normalized();
}

inline bool CInputHandler::UpdateGamepadConnected()
{
    GamepadConnected = Input::GamepadConnected(i_Pad(ControlIndex));
    return GamepadConnected;
}

inline bool CInputHandler::InRange(const ZRV_Math::Vector2& v, float min, float max)
{
    const float x = std::fabs(v.x);
    const float y = std::fabs(v.y);
    return min <= x && x <= max && min <= y && y <= max;
}
}
