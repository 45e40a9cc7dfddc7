/*
 * Files actions under frame numbers and, at each poll, runs those filed under the current frame.
 * The press, move and connect methods wrap an Input call in a closure and hand it to At, while
 * taps and clicks are built from a press and a release. In the other direction, the game's cursor
 * and vibration requests are only logged with m_Frame. SetFrame has to move that number on before
 * the poll, since nothing here advances it.
 */
#include "ScriptInputBackend.h"

#include <utility>

namespace Vireo::Test
{
void ScriptInputBackend::At(unsigned frame, std::function<void()> action)
{
    m_Script.emplace(frame, std::move(action));
}

void ScriptInputBackend::PressKey(unsigned frame, Key key)
{
    At(frame, [key] { Input::PressKey(key); });
}

void ScriptInputBackend::ReleaseKey(unsigned frame, Key key)
{
    At(frame, [key] { Input::ReleaseKey(key); });
}

void ScriptInputBackend::TapKey(unsigned frame, Key key)
{
    PressKey(frame, key);
    // The release falls one frame later, so the key is down for a whole frame: a tap at 5 presses
    // in 5 and releases in 6.
    ReleaseKey(frame + 1, key);
}

void ScriptInputBackend::PressMouseButton(unsigned frame, MouseButton button)
{
    At(frame, [button] { Input::PressMouseButton(button); });
}

void ScriptInputBackend::ReleaseMouseButton(unsigned frame, MouseButton button)
{
    At(frame, [button] { Input::ReleaseMouseButton(button); });
}

void ScriptInputBackend::ClickMouseButton(unsigned frame, MouseButton button)
{
    PressMouseButton(frame, button);
    ReleaseMouseButton(frame + 1, button);
}

void ScriptInputBackend::MoveMouse(unsigned frame, int x, int y)
{
    At(frame, [x, y] { Input::MoveMouse(x, y); });
}

void ScriptInputBackend::ScrollMouse(unsigned frame, int dx, int dy)
{
    At(frame, [dx, dy] { Input::ScrollMouse(dx, dy); });
}

void ScriptInputBackend::ConnectGamepad(unsigned frame, unsigned index)
{
    At(frame, [index] { Input::ConnectGamepad(index); });
}

void ScriptInputBackend::DisconnectGamepad(unsigned frame, unsigned index)
{
    At(frame, [index] { Input::DisconnectGamepad(index); });
}

void ScriptInputBackend::PressGamepadButton(unsigned frame, Button button, unsigned index)
{
    At(frame, [button, index] { Input::PressGamepadButton(button, index); });
}

void ScriptInputBackend::ReleaseGamepadButton(unsigned frame, Button button, unsigned index)
{
    At(frame, [button, index] { Input::ReleaseGamepadButton(button, index); });
}

void ScriptInputBackend::TapGamepadButton(unsigned frame, Button button, unsigned index)
{
    PressGamepadButton(frame, button, index);
    ReleaseGamepadButton(frame + 1, button, index);
}

void ScriptInputBackend::SetGamepadAxis(unsigned frame, GamepadAxis axis, float value, unsigned index)
{
    At(frame, [axis, value, index] { Input::SetGamepadAxis(axis, value, index); });
}

void ScriptInputBackend::Poll()
{
    // Equal keys in a multimap keep their insertion order, so actions of one frame run as
    // scheduled. Nothing is erased: a second poll with the same m_Frame runs them again.
    const auto [first, last] = m_Script.equal_range(m_Frame);
    for (auto action = first; action != last; ++action)
        action->second();
}

void ScriptInputBackend::SetMousePosition(int x, int y)
{
    m_MousePositions.push_back({m_Frame, x, y});
}

void ScriptInputBackend::SetCursorVisibility(bool visible)
{
    m_CursorVisibilities.push_back({m_Frame, visible});
}

void ScriptInputBackend::Vibrate(unsigned index, double seconds, float speed)
{
    m_Vibrations.push_back({m_Frame, index, seconds, speed});
}
}
