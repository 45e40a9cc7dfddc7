#pragma once

#include "Util/Button.h"
#include "Util/Key.h"

namespace Vireo
{
class InputBackend;

enum MouseButton : int
{
    mb_Left = 0,
    mb_Right = 1,
    mb_Middle = 2,
    mb_Count = 3,
};

// Gamepad axes (the order of SDL's game-controller axes). Sticks run from -1
// to 1, x positive to the right and y positive upwards; triggers from 0 to 1.
enum GamepadAxis : int
{
    ga_LeftX = 0,
    ga_LeftY = 1,
    ga_RightX = 2,
    ga_RightY = 3,
    ga_LeftTrigger = 4,
    ga_RightTrigger = 5,
    ga_Count = 6,
};

// Keyboard, mouse and gamepad state, one snapshot per frame.
//
// Devices feed it through the injection functions at any time; Update, once
// at the top of each frame, makes what was injected since the last Update the
// state of the new frame. Every query then answers for that frame:
// "Triggered" is true in the frame a key or button went down, "Released" in
// the frame it came up. A press and release between two Updates still shows
// as one frame down. With no back-end and nothing injected, every key and
// button reads released and every gamepad disconnected.
// Main thread only.
class Input
{
public:
    using Key = ::Vireo::Key;
    using Button = ::Vireo::Button;

    static constexpr unsigned k_MaxGamepads = 4;

    // Everything released, gamepads disconnected, cursor visible.
    static void Initialize();
    // Starts a frame: polls the back-end, then takes the injected state.
    static void Update();
    // Everything released and disconnected again; the back-end stays set.
    static void Uninitialize();

    // The back-end that Update polls and that cursor and rumble requests
    // reach; null (the default) for none.
    static void SetBackend(InputBackend* backend);
    static InputBackend* GetBackend();

    // Keyboard; a key outside 0..key_Count-1 reads as up.
    static bool KeyDown(Key key);
    static bool KeyUp(Key key);
    static bool KeyTriggered(Key key);
    static bool KeyReleased(Key key);

    // Mouse: window position (pixels), its change this frame, wheel steps.
    static int MouseXPos();
    static int MouseYPos();
    static int MouseXPosDelta();
    static int MouseYPosDelta();
    static int MouseXScrollDelta();
    static int MouseYScrollDelta();
    static bool MouseLeftClickDown();
    static bool MouseLeftClickTriggered();
    static bool MouseLeftClickReleased();
    static bool MouseRightClickDown();
    static bool MouseRightClickTriggered();
    static bool MouseRightClickReleased();
    static bool MouseMiddleClickDown();
    static bool MouseMiddleClickTriggered();
    static bool MouseMiddleClickReleased();
    // Moves the cursor: the position reads (x, y) at once, with no motion.
    static void MouseSetPosition(int x, int y);
    static void MouseSetCursorVisibility(bool visible);
    static bool MouseGetCursorVisibility();

    // Gamepads, index 0 to k_MaxGamepads-1; others read as disconnected.
    static bool GamepadConnected(unsigned index);
    static bool GamepadButtonHeld(Button button, unsigned index);
    static bool GamepadButtonTriggered(Button button, unsigned index);
    static bool GamepadButtonReleased(Button button, unsigned index);
    // Rumble for `time` seconds at `speed` (0 to 1); handed to the back-end.
    static void GamepadVibrate(double time, float speed, unsigned index);
    static float GamepadLeftXAxis(unsigned index);
    static float GamepadRightXAxis(unsigned index);
    static float GamepadLeftYAxis(unsigned index);
    static float GamepadRightYAxis(unsigned index);
    static float GamepadLeftTrigger(unsigned index);
    static float GamepadRightTrigger(unsigned index);

    // Injection, used by the device back-end and by tests; takes effect at
    // the next Update.
    static void PressKey(Key key);
    static void ReleaseKey(Key key);
    // Every key and mouse button up (the window lost the focus).
    static void ReleaseAll();
    static void PressMouseButton(MouseButton button);
    static void ReleaseMouseButton(MouseButton button);
    // The cursor is now at (x, y); the frame's motion grows by (dx, dy).
    static void MoveMouse(int x, int y, int dx, int dy);
    // The same with the motion from the last injected position.
    static void MoveMouse(int x, int y);
    static void ScrollMouse(int dx, int dy);
    // Buttons and axes of a gamepad that is not connected ignore injection.
    static void ConnectGamepad(unsigned index);
    // Disconnecting also releases its buttons and centres its axes.
    static void DisconnectGamepad(unsigned index);
    static void PressGamepadButton(Button button, unsigned index);
    static void ReleaseGamepadButton(Button button, unsigned index);
    // Clamped to the axis' range; not-a-number counts as 0.
    static void SetGamepadAxis(GamepadAxis axis, float value, unsigned index);
};
}
