/*
 * Turns SDL events into calls on Input and keeps the open game controllers. Poll only runs the
 * event pump; the events come back through HandleEvent on the backend the pump was started with.
 * g_Pads ties each controller to a gamepad index: OpenController fills a slot and connects that
 * index in Input, while unplugging or Close empties the slot and disconnects it. The slots belong
 * to the file, not to an object, so all backends share them.
 */
#include "Util/SdlInputBackend.h"

#include "Util/Input.h"
#include "Util/SdlEventPump.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace Vireo
{
namespace
{
// Controllers by gamepad index; a slot is free while null.
SDL_GameController* g_Pads[Input::k_MaxGamepads] = {};

// Finds the gamepad index for an SDL instance id, which stays with a controller while it is
// plugged in, unlike a device index. Gives -1 for a controller that holds no slot.
int SlotOfInstance(SDL_JoystickID instance)
{
    for (unsigned i = 0; i < Input::k_MaxGamepads; ++i)
        if (g_Pads[i] && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(g_Pads[i])) == instance)
            return int(i);
    return -1;
}

void OpenController(int deviceIndex)
{
    if (!SDL_IsGameController(deviceIndex))
        return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller)
        return;
    // A pad opened by Open can be announced again by its device-added event; without this test it
    // would take a second slot.
    if (SlotOfInstance(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))) >= 0)
    {
        SDL_GameControllerClose(controller); // already open: SDL counted it twice
        return;
    }
    // The lowest free index is taken: with pads at 0 and 1, unplugging 0 lets the next pad become
    // 0 while the other stays 1.
    for (unsigned i = 0; i < Input::k_MaxGamepads; ++i)
        if (!g_Pads[i])
        {
            g_Pads[i] = controller;
            Input::ConnectGamepad(i);
            return;
        }
    SDL_GameControllerClose(controller); // more pads than slots
}

float AxisValue(int axis, Sint16 raw)
{
    // The raw range is lopsided: 32767 gives 1, but -32768 gives slightly less than -1 and is
    // clamped.
    const float value = std::max(-1.0f, float(raw) / 32767.0f);
    // SDL's stick y grows downwards; Input's grows upwards.
    if (axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY)
        return -value;
    return value;
}

// When known comes back false, the returned mb_Left is only a filler and must be ignored.
MouseButton ToMouseButton(Uint8 button, bool& known)
{
    known = true;
    switch (button)
    {
    case SDL_BUTTON_LEFT: return mb_Left;
    case SDL_BUTTON_RIGHT: return mb_Right;
    case SDL_BUTTON_MIDDLE: return mb_Middle;
    default: known = false; return mb_Left;
    }
}
}

void SdlInputBackend::Poll()
{
    SdlEventPump::Pump();
}

void SdlInputBackend::SetMousePosition(int x, int y)
{
    // The position is relative to the window under the mouse; with no such window the call does
    // nothing.
    if (SDL_Window* window = SDL_GetMouseFocus())
        SDL_WarpMouseInWindow(window, x, y);
}

void SdlInputBackend::SetCursorVisibility(bool visible)
{
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlInputBackend::Vibrate(unsigned index, double seconds, float speed)
{
    // Written as a negated comparison so that a NaN duration is refused too.
    if (index >= Input::k_MaxGamepads || !g_Pads[index] || !(seconds > 0.0))
        return;
    // Both motors get the same strength; a speed of 0.5 gives 32767.
    const Uint16 strength = Uint16(std::clamp(speed, 0.0f, 1.0f) * 65535.0f);
    // The cap keeps the conversion in range: 1.5 seconds gives 1500, and 300 seconds gives 60000.
    const Uint32 milliseconds = Uint32(std::min(seconds, 60.0) * 1000.0);
    SDL_GameControllerRumble(g_Pads[index], strength, strength, milliseconds);
}

void SdlInputBackend::Open()
{
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        OpenController(i);
}

void SdlInputBackend::Close()
{
    for (unsigned i = 0; i < Input::k_MaxGamepads; ++i)
        if (g_Pads[i])
        {
            SDL_GameControllerClose(g_Pads[i]);
            g_Pads[i] = nullptr;
            Input::DisconnectGamepad(i);
        }
}

// True means the event is of an input kind, even when it was ignored, as a key repeat or an
// unknown mouse button is.
bool SdlInputBackend::HandleEvent(const void* sdlEvent)
{
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const int scancode = event.key.keysym.scancode;
        // Scancode 0 is SDL's unknown key. Repeats are dropped, so a held key gives one press
        // until its release.
        if (scancode <= 0 || scancode >= key_Count || event.key.repeat)
            return true;
        event.type == SDL_KEYDOWN ? Input::PressKey(Key(scancode)) : Input::ReleaseKey(Key(scancode));
        return true;
    }
    case SDL_MOUSEMOTION:
        Input::MoveMouse(event.motion.x, event.motion.y, event.motion.xrel, event.motion.yrel);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        bool known = false;
        const MouseButton button = ToMouseButton(event.button.button, known);
        if (known)
            event.type == SDL_MOUSEBUTTONDOWN ? Input::PressMouseButton(button) : Input::ReleaseMouseButton(button);
        return true;
    }
    case SDL_MOUSEWHEEL:
        Input::ScrollMouse(event.wheel.x, event.wheel.y);
        return true;
    case SDL_CONTROLLERDEVICEADDED:
        // For an added device, which is a device index; in the removal event and the button and
        // axis events it is an instance id.
        OpenController(event.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
    {
        const int slot = SlotOfInstance(event.cdevice.which);
        if (slot >= 0)
        {
            SDL_GameControllerClose(g_Pads[slot]);
            g_Pads[slot] = nullptr;
            Input::DisconnectGamepad(unsigned(slot));
        }
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    {
        const int slot = SlotOfInstance(event.cbutton.which);
        // Events from pads without a slot are dropped, and so are buttons beyond btn_Count, which
        // keeps the cast within Button.
        if (slot >= 0 && event.cbutton.button < btn_Count)
        {
            const Button button = Button(event.cbutton.button);
            event.type == SDL_CONTROLLERBUTTONDOWN ? Input::PressGamepadButton(button, unsigned(slot))
                                                   : Input::ReleaseGamepadButton(button, unsigned(slot));
        }
        return true;
    }
    case SDL_CONTROLLERAXISMOTION:
    {
        const int slot = SlotOfInstance(event.caxis.which);
        if (slot >= 0 && event.caxis.axis < ga_Count)
            Input::SetGamepadAxis(GamepadAxis(event.caxis.axis), AxisValue(event.caxis.axis, event.caxis.value),
                                  unsigned(slot));
        return true;
    }
    case SDL_WINDOWEVENT:
        // Keys held while the focus leaves would never see their release.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            Input::ReleaseAll();
        // False even after the keys were released, since a window event does not count as input.
        return false;
    default:
        return false;
    }
}
}
