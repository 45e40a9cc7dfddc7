#pragma once

#include "Util/Input.h"
#include "Util/InputBackend.h"

#include <functional>
#include <map>
#include <vector>

namespace Vireo::Test
{
// The game's input devices, played from a script: what a test schedules for
// frame N is injected when Input::Update polls in frame N (frames count from
// 1). Requests the game makes of the devices are kept with the frame they
// came in; 0 is start-up, between frames the last frame run.
class ScriptInputBackend final : public InputBackend
{
public:
    struct Vibration
    {
        unsigned Frame = 0;
        unsigned Index = 0;
        double Seconds = 0.0;
        float Speed = 0.0f;
    };
    struct CursorVisibility
    {
        unsigned Frame = 0;
        bool Visible = false;
    };
    struct MousePosition
    {
        unsigned Frame = 0;
        int X = 0;
        int Y = 0;
    };

    // Any injection, run in the frame's poll in the order scheduled.
    void At(unsigned frame, std::function<void()> action);

    void PressKey(unsigned frame, Key key);
    void ReleaseKey(unsigned frame, Key key);
    // Down in the frame, up in the next.
    void TapKey(unsigned frame, Key key);

    void PressMouseButton(unsigned frame, MouseButton button);
    void ReleaseMouseButton(unsigned frame, MouseButton button);
    void ClickMouseButton(unsigned frame, MouseButton button);
    // The cursor at (x, y) in window pixels; the motion counts from the last position.
    void MoveMouse(unsigned frame, int x, int y);
    void ScrollMouse(unsigned frame, int dx, int dy);

    void ConnectGamepad(unsigned frame, unsigned index = 0);
    void DisconnectGamepad(unsigned frame, unsigned index = 0);
    void PressGamepadButton(unsigned frame, Button button, unsigned index = 0);
    void ReleaseGamepadButton(unsigned frame, Button button, unsigned index = 0);
    void TapGamepadButton(unsigned frame, Button button, unsigned index = 0);
    // Sticks -1 to 1 (y up), triggers 0 to 1; the value holds until set again.
    void SetGamepadAxis(unsigned frame, GamepadAxis axis, float value, unsigned index = 0);

    const std::vector<Vibration>& GetVibrations() const { return m_Vibrations; }
    const std::vector<CursorVisibility>& GetCursorVisibilities() const { return m_CursorVisibilities; }
    const std::vector<MousePosition>& GetMousePositions() const { return m_MousePositions; }

    // The harness moves the frame on before each Input::Update.
    void SetFrame(unsigned frame) { m_Frame = frame; }
    unsigned GetFrame() const { return m_Frame; }

    void Poll() override;
    void SetMousePosition(int x, int y) override;
    void SetCursorVisibility(bool visible) override;
    void Vibrate(unsigned index, double seconds, float speed) override;

private:
    unsigned m_Frame = 0;
    std::multimap<unsigned, std::function<void()>> m_Script;
    std::vector<Vibration> m_Vibrations;
    std::vector<CursorVisibility> m_CursorVisibilities;
    std::vector<MousePosition> m_MousePositions;
};
}
