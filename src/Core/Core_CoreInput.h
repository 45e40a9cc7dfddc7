#pragma once

#include "Util/Button.h"
#include "Util/Key.h"

namespace Vireo
{
// The side of a gamepad stick or trigger.
enum InputDirection : int
{
    Left = 0,
    Right = 1,
};

// The engine's input facade: forwards every query unchanged to Util's Input,
// whose state the host advances once per frame. Keeps no state.
class CoreInput
{
public:
    static bool KeyDown(Key key);
    static bool KeyUp(Key key);
    static bool KeyTriggered(Key key);
    static bool KeyReleased(Key key);

    static bool GamepadConnected(unsigned int index);
    static bool GamepadButtonHeld(Button button, unsigned int index);
    static bool GamepadButtonTriggered(Button button, unsigned int index);
    static bool GamepadButtonReleased(Button button, unsigned int index);
    // Rumble for time seconds at speed (0 to 1).
    static void GamepadVibrate(double time, float speed, unsigned int index);
    // Sticks run from -1 to 1; Left picks the left stick, any other side the right one.
    static float GamepadStickXAxis(InputDirection side, unsigned int index);
    static float GamepadStickYAxis(InputDirection side, unsigned int index);
    // 0 to 1; Left picks the left trigger, any other side the right one.
    static float GamepadTrigger(InputDirection side, unsigned int index);

    // Window position (pixels), its change this frame and the wheel steps.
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
    static void MouseSetPosition(int x, int y);
    static void MouseSetCursorVisibility(bool visible);
    static bool MouseGetCursorVisibility();

    // Nothing: the host's frame loop advances the input state.
    static void Update() {}
};
}
