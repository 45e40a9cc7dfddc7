/*
 * Turns polled gamepad and keyboard input into one selected index and per-button flags. Each
 * update takes at most one step, then latches the sticks, wraps the index and visits every button.
 * The button whose Ordering equals the index gets hover and confirm input, and the others are
 * released.
 */
#include "Game/S_GUIButton.h"

#include <cmath>

#include "Core/Core_Registration.h"
#include "Core/Core_UpdateWhilePausedAttr.h"
#include "Util/Input.h"
#include "Util/Window.h"

VIREO_REGISTER_TYPE(Vireo::SGUIButton, "SGUIButton")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_GUIButton", false);
    AddAttribute<Vireo::UpdateWhilePausedAttr>();
}

namespace Vireo
{
namespace
{
constexpr unsigned k_Pad = 0;
// A stick steps past this deflection and re-arms only below the release one.
constexpr float k_StickStep = 0.95f;
constexpr float k_StickRelease = 0.5f;

void LatchStick(float value, bool& latched)
{
    const float deflection = std::fabs(value);
    if (deflection > k_StickStep)
        latched = true;
    else if (deflection < k_StickRelease)
        latched = false;
}
}

// Stepping back is tested first, so it wins when both directions arrive in the same frame.
int SGUIButton::i_Step(float leftY, float rightY) const
{
    if (Input::GamepadButtonTriggered(btn_DPadUp, k_Pad) || (leftY > k_StickStep && !m_LeftStickLatched) ||
        (rightY > k_StickStep && !m_RightStickLatched) || Input::KeyTriggered(key_Up) ||
        Input::KeyTriggered(key_Left))
        return -1;
    if (Input::GamepadButtonTriggered(btn_DPadDown, k_Pad) || (leftY < -k_StickStep && !m_LeftStickLatched) ||
        (rightY < -k_StickStep && !m_RightStickLatched) || Input::KeyTriggered(key_Down) ||
        Input::KeyTriggered(key_Right))
        return 1;
    return 0;
}

void SGUIButton::i_Latch(float leftY, float rightY)
{
    LatchStick(leftY, m_LeftStickLatched);
    LatchStick(rightY, m_RightStickLatched);
}

void SGUIButton::i_Visit(CGUIButton& button, bool selected)
{
    button.Pressed = false;
    button.Released = false;
    button.HoverBegan = false;
    button.HoverEnded = false;
    if (!selected)
    {
        // The end flags copy Hovered and Held before these are cleared; a button that loses the
        // selection while held therefore reports Released.
        button.HoverEnded = button.Hovered;
        button.Hovered = false;
        button.Released = button.Held;
        button.Held = false;
        return;
    }
    button.HoverBegan = !button.Hovered;
    button.Hovered = true;
    if (Input::GamepadButtonTriggered(btn_A, k_Pad) || Input::KeyTriggered(key_Return))
    {
        button.Pressed = true;
        button.Held = true;
    }
    else if (Input::GamepadButtonHeld(btn_A, k_Pad) || Input::KeyDown(key_Return))
    {
        // Confirm still held from before the selection arrived sets Held here without Pressed.
        button.Held = true;
    }
    else
    {
        button.Released = button.Held;
        button.Held = false;
    }
}

void SGUIButton::UpdateSpace(Handle<Space>, GUIButtonTuple::Range buttons)
{
    if (!Window::GetActiveWindow().IsValid())
        return;
    const float leftY = Input::GamepadLeftYAxis(k_Pad);
    const float rightY = Input::GamepadRightYAxis(k_Pad);
    m_SelectedIndex += i_Step(leftY, rightY);
    // Has to follow i_Step: latched first, a fresh push would block its own step.
    i_Latch(leftY, rightY);

    // Entries deleted this frame still count until they are purged.
    const int count = static_cast<int>(buttons.Size());
    // With three buttons, a step on from 2 gives 3 and wraps to 0, and a step back from 0 gives -1
    // and wraps to 2.
    if (m_SelectedIndex < 0)
        m_SelectedIndex = count - 1;
    else if (m_SelectedIndex >= count)
        m_SelectedIndex = 0;

    for (const GUIButtonTuple::Entry entry : buttons)
    {
        CGUIButton& button = *entry.Get<CGUIButton>();
        // Matched by Ordering, not by place in the range, so the values must run from 0 to count -
        // 1 without gaps for each index to find a button.
        i_Visit(button, button.Ordering == m_SelectedIndex);
    }
}
}
