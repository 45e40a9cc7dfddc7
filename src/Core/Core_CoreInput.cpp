/*
 * Forwards input queries to Util's Input and registers the gamepad part of them for reflection and
 * triggers. The stick and trigger functions fold Input's separate left and right calls into one
 * function with a side argument; the others pass their arguments straight through. Registration
 * goes in two steps: the static functions are added by name, then a table attaches a trigger
 * sentence to each of those names. The two lists have to agree, so a renamed or new gamepad
 * function must be changed in both.
 */
#include "Core/Core_CoreInput.h"

#include "Core/Core_Registration.h"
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
    // Only Left is compared, so a side outside the enum, such as 2 cast to InputDirection, reads
    // the right stick instead of failing.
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

namespace
{
using namespace Vireo;

// The gamepad functions that triggers may call, with their sentences.
struct TriggerEntry
{
    // Must equal the name passed to AddStaticFunction, since the attribute is attached by this
    // string and not by the function's address.
    const char* Name;
    // The number in braces is the zero-based position of the parameter and the word after it is
    // the parameter's name. GamepadVibrate(time, speed, index) therefore has its controller as
    // {2:index}, though the sentence mentions it first. Reordering parameters means renumbering
    // here.
    const char* Sentence;
};

// The facade's one byte is written as zero, so the registered constructor
// leaves the memory it is given in a known state.
void ConstructCoreInput(const Arguments&, void* place)
{
    // With a null place nothing is written. The arguments are ignored, as the constructor takes
    // none.
    if (place != nullptr)
        *static_cast<unsigned char*>(place) = 0;
}
}

VIREO_REGISTER_TYPE(Vireo::InputDirection, "InputDirection")
{
    AddValueLifetime();
    // Matches the underlying type declared for the enum; change both together.
    SetIntegralType<int>();
    AddEnumConstant("Left", Vireo::Left);
    AddEnumConstant("Right", Vireo::Right);
}

VIREO_REGISTER_TYPE(Vireo::CoreInput, "CoreInput")
{
    SetSize();
    // Built by hand because it has to call ConstructCoreInput; the type list holding only void
    // goes with a constructor that reads no arguments.
    auto* construct = New::Construct<Constructor>(New::EngineAllocator(), TypeOf<CoreInput>(), &ConstructCoreInput,
                                                  TypeList{TypeOf<void>()});
    // The object came from the engine allocator, so the handle is given its own deleter to release
    // it with.
    GetPrimitive()->i_AddConstructor(Handle<Constructor>(construct, &Primitive::i_Handle_Constructor_Deleter));
    AddCopyConstructor();
    AddDestructor();
    // Only the gamepad functions are registered; the key and mouse queries stay callable from C++
    // but are not added to the reflected class here.
    AddStaticFunction("GamepadConnected", &CoreInput::GamepadConnected);
    AddStaticFunction("GamepadButtonHeld", &CoreInput::GamepadButtonHeld);
    AddStaticFunction("GamepadButtonTriggered", &CoreInput::GamepadButtonTriggered);
    AddStaticFunction("GamepadButtonReleased", &CoreInput::GamepadButtonReleased);
    AddStaticFunction("GamepadVibrate", &CoreInput::GamepadVibrate);
    AddStaticFunction("GamepadStickXAxis", &CoreInput::GamepadStickXAxis);
    AddStaticFunction("GamepadStickYAxis", &CoreInput::GamepadStickYAxis);
    AddStaticFunction("GamepadTrigger", &CoreInput::GamepadTrigger);

    const TriggerEntry entries[] = {
        {"GamepadConnected", "Gamepad {0:index} is connected"},
        {"GamepadButtonHeld", "Gamepad button {0:button} is held on controller {1:index}"},
        {"GamepadButtonTriggered", "Gamepad button {0:button} is triggered on controller {1:index}"},
        {"GamepadButtonReleased", "Gamepad button {0:button} is released on controller {1:index}"},
        {"GamepadVibrate", "Vibrate controller {2:index} for {0:time} at {1:speed}hz"},
        {"GamepadStickXAxis", "Get {0:side} stick x-axis on controller {1:index}"},
        {"GamepadStickYAxis", "Get {0:side} stick y-axis on controller {1:index}"},
        {"GamepadTrigger", "Get {0:side} trigger value on controller {1:index}"},
    };
    // Runs after the functions above are added, so each name already belongs to a registered
    // function when its attribute is attached.
    for (const TriggerEntry& entry : entries)
        AddFieldAttribute<Vireo::TriggerAttr>(entry.Name, "Input", entry.Sentence);
}
