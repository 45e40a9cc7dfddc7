#include "Game/C_InputHandler.h"

#include <cmath>

#include "Core/Core_Registration.h"
#include "Rendering/Rendering.h"
#include "Util/Input.h"

using Vireo::CInputHandler;

VIREO_REGISTER_HANDLE_TYPE(Vireo::CInputHandler, "Handle<CInputHandler>")

VIREO_REGISTER_TYPE(CInputHandler, "CInputHandler")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\C_InputHandler", true);
    AddProperty("ControlIndex", &CInputHandler::ControlIndex);
}

namespace Vireo
{
namespace
{
float i_PastDeadZone(float value)
{
    return std::fabs(value) > CInputHandler::k_DeadZone ? value : 0.0f;
}

// A negative index from a file reads as no gamepad rather than wrapping to a huge one.
unsigned i_Pad(std::int32_t index)
{
    return index < 0 ? Input::k_MaxGamepads : static_cast<unsigned>(index);
}
}

Handle<Class> CInputHandler::GetType() const
{
    return GetStaticType<CInputHandler>();
}

int CInputHandler::SetBinding(int index, Key key, Button button)
{
    if (index >= 0 && index < k_BindingCount)
        Bindings[index] = InputBinding{key, button};
    return index;
}

const InputBinding* CInputHandler::i_Binding(int index) const
{
    if (!Enabled || index < 0 || index >= k_BindingCount)
        return nullptr;
    return &Bindings[index];
}

bool CInputHandler::IsHeld(int index) const
{
    const InputBinding* binding = i_Binding(index);
    if (binding == nullptr)
        return false;
    if (GamepadConnected)
        return Input::GamepadButtonHeld(static_cast<Button>(binding->button), i_Pad(ControlIndex));
    return Input::KeyDown(static_cast<Key>(binding->key));
}

bool CInputHandler::IsTriggered(int index) const
{
    const InputBinding* binding = i_Binding(index);
    if (binding == nullptr)
        return false;
    if (GamepadConnected)
        return Input::GamepadButtonTriggered(static_cast<Button>(binding->button), i_Pad(ControlIndex));
    return Input::KeyTriggered(static_cast<Key>(binding->key));
}

bool CInputHandler::IsReleased(int index) const
{
    const InputBinding* binding = i_Binding(index);
    if (binding == nullptr)
        return false;
    if (GamepadConnected)
        return Input::GamepadButtonReleased(static_cast<Button>(binding->button), i_Pad(ControlIndex));
    return Input::KeyReleased(static_cast<Key>(binding->key));
}

ZRV_Math::Vector3 CInputHandler::GetMovement() const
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
    return ZRV_Math::Vector3(down(key_A) - down(key_D), 0.0f, down(key_S) - down(key_W));
}

ZRV_Math::Vector3 CInputHandler::GetMovementDirection() const
{
    return GetMovement().Normalized();
}

ZRV_Math::Vector3 CInputHandler::GetAim(const ZRV_Math::Vector3& worldPosition) const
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

bool CInputHandler::UpdateGamepadConnected()
{
    GamepadConnected = Input::GamepadConnected(i_Pad(ControlIndex));
    return GamepadConnected;
}

bool CInputHandler::InRange(const ZRV_Math::Vector2& v, float min, float max)
{
    const float x = std::fabs(v.x);
    const float y = std::fabs(v.y);
    return min <= x && x <= max && min <= y && y <= max;
}
}
