#include "Core/Core_CoreInput.h"

#include "Util/Input.h"

namespace Vireo
{
bool CoreInput::KeyDown(Key key) { return Input::KeyDown(key); }
bool CoreInput::KeyUp(Key key) { return Input::KeyUp(key); }
bool CoreInput::KeyTriggered(Key key) { return Input::KeyTriggered(key); }
bool CoreInput::KeyReleased(Key key) { return Input::KeyReleased(key); }

bool CoreInput::GamepadConnected(unsigned int index) { return Input::GamepadConnected(index); }

bool CoreInput::GamepadButtonHeld(Button button, unsigned int index)
{
    return Input::GamepadButtonHeld(button, index);
}

bool CoreInput::GamepadButtonTriggered(Button button, unsigned int index)
{
    return Input::GamepadButtonTriggered(button, index);
}

bool CoreInput::GamepadButtonReleased(Button button, unsigned int index)
{
    return Input::GamepadButtonReleased(button, index);
}

void CoreInput::GamepadVibrate(double time, float speed, unsigned int index)
{
    Input::GamepadVibrate(time, speed, index);
}

float CoreInput::GamepadStickXAxis(InputDirection side, unsigned int index)
{
    return side == Left ? Input::GamepadLeftXAxis(index) : Input::GamepadRightXAxis(index);
}

float CoreInput::GamepadStickYAxis(InputDirection side, unsigned int index)
{
    return side == Left ? Input::GamepadLeftYAxis(index) : Input::GamepadRightYAxis(index);
}

float CoreInput::GamepadTrigger(InputDirection side, unsigned int index)
{
    return side == Left ? Input::GamepadLeftTrigger(index) : Input::GamepadRightTrigger(index);
}

int CoreInput::MouseXPos() { return Input::MouseXPos(); }
int CoreInput::MouseYPos() { return Input::MouseYPos(); }
int CoreInput::MouseXPosDelta() { return Input::MouseXPosDelta(); }
int CoreInput::MouseYPosDelta() { return Input::MouseYPosDelta(); }
int CoreInput::MouseXScrollDelta() { return Input::MouseXScrollDelta(); }
int CoreInput::MouseYScrollDelta() { return Input::MouseYScrollDelta(); }
bool CoreInput::MouseLeftClickDown() { return Input::MouseLeftClickDown(); }
bool CoreInput::MouseLeftClickTriggered() { return Input::MouseLeftClickTriggered(); }
bool CoreInput::MouseLeftClickReleased() { return Input::MouseLeftClickReleased(); }
bool CoreInput::MouseRightClickDown() { return Input::MouseRightClickDown(); }
bool CoreInput::MouseRightClickTriggered() { return Input::MouseRightClickTriggered(); }
bool CoreInput::MouseRightClickReleased() { return Input::MouseRightClickReleased(); }
bool CoreInput::MouseMiddleClickDown() { return Input::MouseMiddleClickDown(); }
bool CoreInput::MouseMiddleClickTriggered() { return Input::MouseMiddleClickTriggered(); }
bool CoreInput::MouseMiddleClickReleased() { return Input::MouseMiddleClickReleased(); }
void CoreInput::MouseSetPosition(int x, int y) { Input::MouseSetPosition(x, y); }
void CoreInput::MouseSetCursorVisibility(bool visible) { Input::MouseSetCursorVisibility(visible); }
bool CoreInput::MouseGetCursorVisibility() { return Input::MouseGetCursorVisibility(); }
}
