/*
 * Keeps keyboard, mouse and gamepad state in two halves: injection functions write the raw half,
 * and Update copies it into the half that queries read. Update first polls the back-end, so input
 * injected during the poll belongs to the frame being started. Buttons also keep the previous
 * frame's state, from which presses and releases are derived. All of it lives in one unlocked
 * global; the back-end pointer stands apart from it and survives a reset.
 */
#include "Util/Input.h"

#include "Util/InputBackend.h"

#include <algorithm>
#include <bitset>
#include <cmath>

namespace Vireo
{
namespace
{
// Down/up state of N buttons across frames. `latched` remembers a press since
// the last commit, so a press and release between two frames is not lost.
template <std::size_t N>
struct ButtonSet
{
    // Held state as last injected; queries read only current and previous.
    std::bitset<N> raw;
    std::bitset<N> latched;
    std::bitset<N> current;
    std::bitset<N> previous;

    void Press(std::size_t i)
    {
        raw.set(i);
        latched.set(i);
    }
    // Leaves latched alone, which is what lets a short tap survive until Commit.
    void Release(std::size_t i) { raw.reset(i); }
    void Commit()
    {
        // Must run before current is overwritten, or Triggered and Released would never be true.
        previous = current;
        // A tap between two commits has raw 0 and latched 1, so it reads down now and released at
        // the next commit. A held button let go and pressed again between two commits just stays
        // down, with no new Triggered.
        current = raw | latched;
        latched.reset();
    }
    void Clear() { *this = ButtonSet(); }

    bool Down(std::size_t i) const { return current.test(i); }
    bool Triggered(std::size_t i) const { return current.test(i) && !previous.test(i); }
    bool Released(std::size_t i) const { return !current.test(i) && previous.test(i); }
};

// The raw members take injected values at any time; connected and axes change only in Update, so a
// frame sees one consistent pad.
struct Gamepad
{
    bool rawConnected = false;
    bool connected = false;
    ButtonSet<btn_Count> buttons;
    float rawAxes[ga_Count] = {};
    float axes[ga_Count] = {};
};

// Positions are replaced by each injection, while motion and scroll add up until Update moves them
// into the deltas.
struct MouseState
{
    ButtonSet<mb_Count> buttons;
    int rawX = 0, rawY = 0;
    int x = 0, y = 0;
    int motionX = 0, motionY = 0; // gathered since the last Update
    int deltaX = 0, deltaY = 0;
    int scrollX = 0, scrollY = 0; // gathered since the last Update
    int scrollDeltaX = 0, scrollDeltaY = 0;
    bool cursorVisible = true;
};

struct InputState
{
    ButtonSet<key_Count> keys;
    MouseState mouse;
    Gamepad gamepads[Input::k_MaxGamepads];
};

InputState s_State;
InputBackend* s_Backend = nullptr;

// Callers test this before indexing, because bitset's set, reset and test throw on a position out
// of range.
bool IsKey(Key key)
{
    return key >= 0 && key < key_Count;
}

bool IsButton(Button button)
{
    return button >= 0 && button < btn_Count;
}

// The gamepad at index when connected in this frame, else null.
const Gamepad* ConnectedPad(unsigned index)
{
    // Goes by the committed flag, so plugging in or out shows only after the next Update. The
    // index is tested first, before it is used on the array.
    if (index >= Input::k_MaxGamepads || !s_State.gamepads[index].connected)
        return nullptr;
    return &s_State.gamepads[index];
}

float Axis(unsigned index, GamepadAxis axis)
{
    const Gamepad* pad = ConnectedPad(index);
    return pad ? pad->axes[axis] : 0.0f;
}
}

void Input::Initialize()
{
    // Replaces the whole state, including presses and motion still waiting for an Update.
    s_State = InputState();
}

void Input::Uninitialize()
{
    s_State = InputState();
}

void Input::Update()
{
    // Must come before the commits below, or polled input would show one frame late.
    if (s_Backend)
        s_Backend->Poll();

    s_State.keys.Commit();

    MouseState& mouse = s_State.mouse;
    mouse.buttons.Commit();
    mouse.x = mouse.rawX;
    mouse.y = mouse.rawY;
    // Takes the summed motion, not the difference of positions, so a jump made by MouseSetPosition
    // adds nothing.
    mouse.deltaX = mouse.motionX;
    mouse.deltaY = mouse.motionY;
    mouse.scrollDeltaX = mouse.scrollX;
    mouse.scrollDeltaY = mouse.scrollY;
    // Emptied after the copy so that each movement counts in one frame only.
    mouse.motionX = mouse.motionY = mouse.scrollX = mouse.scrollY = 0;

    for (Gamepad& pad : s_State.gamepads)
    {
        // A pad connected and disconnected again between two Updates never appears. Absent pads
        // are committed as well, which clears their old buttons.
        pad.connected = pad.rawConnected;
        pad.buttons.Commit();
        std::copy(std::begin(pad.rawAxes), std::end(pad.rawAxes), pad.axes);
    }
}

void Input::SetBackend(InputBackend* backend)
{
    s_Backend = backend;
}

InputBackend* Input::GetBackend()
{
    return s_Backend;
}

bool Input::KeyDown(Key key)
{
    return IsKey(key) && s_State.keys.Down(std::size_t(key));
}

bool Input::KeyUp(Key key)
{
    // The plain opposite of KeyDown, so a key out of range reads as up here, while Triggered and
    // Released are false for it.
    return !KeyDown(key);
}

bool Input::KeyTriggered(Key key)
{
    return IsKey(key) && s_State.keys.Triggered(std::size_t(key));
}

bool Input::KeyReleased(Key key)
{
    return IsKey(key) && s_State.keys.Released(std::size_t(key));
}

int Input::MouseXPos() { return s_State.mouse.x; }
int Input::MouseYPos() { return s_State.mouse.y; }
int Input::MouseXPosDelta() { return s_State.mouse.deltaX; }
int Input::MouseYPosDelta() { return s_State.mouse.deltaY; }
int Input::MouseXScrollDelta() { return s_State.mouse.scrollDeltaX; }
int Input::MouseYScrollDelta() { return s_State.mouse.scrollDeltaY; }

bool Input::MouseLeftClickDown() { return s_State.mouse.buttons.Down(mb_Left); }
bool Input::MouseLeftClickTriggered() { return s_State.mouse.buttons.Triggered(mb_Left); }
bool Input::MouseLeftClickReleased() { return s_State.mouse.buttons.Released(mb_Left); }
bool Input::MouseRightClickDown() { return s_State.mouse.buttons.Down(mb_Right); }
bool Input::MouseRightClickTriggered() { return s_State.mouse.buttons.Triggered(mb_Right); }
bool Input::MouseRightClickReleased() { return s_State.mouse.buttons.Released(mb_Right); }
bool Input::MouseMiddleClickDown() { return s_State.mouse.buttons.Down(mb_Middle); }
bool Input::MouseMiddleClickTriggered() { return s_State.mouse.buttons.Triggered(mb_Middle); }
bool Input::MouseMiddleClickReleased() { return s_State.mouse.buttons.Released(mb_Middle); }

void Input::MouseSetPosition(int x, int y)
{
    MouseState& mouse = s_State.mouse;
    // Writing the raw position too keeps the next Update from undoing the move, and gives
    // MoveMouse its new starting point: after setting x to 400, a report of 402 adds a motion of
    // 2.
    mouse.rawX = mouse.x = x;
    mouse.rawY = mouse.y = y;
    if (s_Backend)
        s_Backend->SetMousePosition(x, y);
}

void Input::MouseSetCursorVisibility(bool visible)
{
    // Stored even without a back-end, so the getter returns the last request.
    s_State.mouse.cursorVisible = visible;
    if (s_Backend)
        s_Backend->SetCursorVisibility(visible);
}

bool Input::MouseGetCursorVisibility()
{
    return s_State.mouse.cursorVisible;
}

bool Input::GamepadConnected(unsigned index)
{
    return ConnectedPad(index) != nullptr;
}

bool Input::GamepadButtonHeld(Button button, unsigned index)
{
    const Gamepad* pad = ConnectedPad(index);
    return pad && IsButton(button) && pad->buttons.Down(std::size_t(button));
}

bool Input::GamepadButtonTriggered(Button button, unsigned index)
{
    const Gamepad* pad = ConnectedPad(index);
    return pad && IsButton(button) && pad->buttons.Triggered(std::size_t(button));
}

bool Input::GamepadButtonReleased(Button button, unsigned index)
{
    // A pad that is gone at the next Update reports no release for buttons held until then,
    // because the null pad answers first.
    const Gamepad* pad = ConnectedPad(index);
    return pad && IsButton(button) && pad->buttons.Released(std::size_t(button));
}

void Input::GamepadVibrate(double time, float speed, unsigned index)
{
    if (s_Backend)
        s_Backend->Vibrate(index, time, speed);
}

float Input::GamepadLeftXAxis(unsigned index) { return Axis(index, ga_LeftX); }
float Input::GamepadRightXAxis(unsigned index) { return Axis(index, ga_RightX); }
float Input::GamepadLeftYAxis(unsigned index) { return Axis(index, ga_LeftY); }
float Input::GamepadRightYAxis(unsigned index) { return Axis(index, ga_RightY); }
float Input::GamepadLeftTrigger(unsigned index) { return Axis(index, ga_LeftTrigger); }
float Input::GamepadRightTrigger(unsigned index) { return Axis(index, ga_RightTrigger); }

void Input::PressKey(Key key)
{
    if (IsKey(key))
        s_State.keys.Press(std::size_t(key));
}

void Input::ReleaseKey(Key key)
{
    if (IsKey(key))
        s_State.keys.Release(std::size_t(key));
}

void Input::ReleaseAll()
{
    // Clears only raw: a press still latched shows for one frame and then reads released. Gamepads
    // keep their state.
    s_State.keys.raw.reset();
    s_State.mouse.buttons.raw.reset();
}

void Input::PressMouseButton(MouseButton button)
{
    if (button >= 0 && button < mb_Count)
        s_State.mouse.buttons.Press(std::size_t(button));
}

void Input::ReleaseMouseButton(MouseButton button)
{
    if (button >= 0 && button < mb_Count)
        s_State.mouse.buttons.Release(std::size_t(button));
}

void Input::MoveMouse(int x, int y, int dx, int dy)
{
    MouseState& mouse = s_State.mouse;
    mouse.rawX = x;
    mouse.rawY = y;
    // Added, not assigned, since several moves may arrive within one frame.
    mouse.motionX += dx;
    mouse.motionY += dy;
}

void Input::MoveMouse(int x, int y)
{
    // Measures from the raw position, which each move updates: from 10 to 15 and then 12 adds 5
    // and -3, so the frame's motion is 2.
    MoveMouse(x, y, x - s_State.mouse.rawX, y - s_State.mouse.rawY);
}

void Input::ScrollMouse(int dx, int dy)
{
    s_State.mouse.scrollX += dx;
    s_State.mouse.scrollY += dy;
}

void Input::ConnectGamepad(unsigned index)
{
    // Sets the raw flag only, but that is enough for buttons and axes to be accepted at once,
    // before the next Update.
    if (index < k_MaxGamepads)
        s_State.gamepads[index].rawConnected = true;
}

void Input::DisconnectGamepad(unsigned index)
{
    if (index >= k_MaxGamepads)
        return;
    Gamepad& pad = s_State.gamepads[index];
    pad.rawConnected = false;
    // Unlike ReleaseAll, this drops latched presses too, so none can show up if the pad reconnects
    // before the next Update.
    pad.buttons.raw.reset();
    pad.buttons.latched.reset();
    std::fill(std::begin(pad.rawAxes), std::end(pad.rawAxes), 0.0f);
}

void Input::PressGamepadButton(Button button, unsigned index)
{
    if (index < k_MaxGamepads && IsButton(button) && s_State.gamepads[index].rawConnected)
        s_State.gamepads[index].buttons.Press(std::size_t(button));
}

void Input::ReleaseGamepadButton(Button button, unsigned index)
{
    // Needs no connection test: a disconnected pad has no raw button set, so the release changes
    // nothing.
    if (index < k_MaxGamepads && IsButton(button))
        s_State.gamepads[index].buttons.Release(std::size_t(button));
}

void Input::SetGamepadAxis(GamepadAxis axis, float value, unsigned index)
{
    if (index >= k_MaxGamepads || axis < 0 || axis >= ga_Count || !s_State.gamepads[index].rawConnected)
        return;
    bool isTrigger = axis == ga_LeftTrigger || axis == ga_RightTrigger;
    // clamp would let NaN through, because comparisons with it are false.
    if (std::isnan(value))
        value = 0.0f;
    // An input of -0.3 stays as it is on a stick but becomes 0 on a trigger.
    s_State.gamepads[index].rawAxes[axis] = std::clamp(value, isTrigger ? 0.0f : -1.0f, 1.0f);
}
}
