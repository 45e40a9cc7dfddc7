/*
 * Registers the CoreEvents enum with the reflection system from one table, so that an event's
 * number, display name, record class and editor text stay together in one row. The registration
 * body walks the table and turns each row into an enum constant plus a TriggerEventAttr on that
 * constant. A new event needs both a value in the enum and a row here; without the row this
 * registration gives it no name.
 */
#include "Core/Core_CoreEvents.h"

#include "Core/Core_CollisionEvent.h"
#include "Core/Core_ControllerButtonEvent.h"
#include "Core/Core_ControllerEvent.h"
#include "Core/Core_Event.h"
#include "Core/Core_KeyboardEvent.h"
#include "Core/Core_LogicUpdateEvent.h"
#include "Core/Core_Registration.h"
#include "Core/Core_TriggerVolumeEvent.h"

namespace
{
using namespace Vireo;

// What the trigger editor lists for one event number.
struct CoreEventEntry
{
    CoreEvents Value;
    const char* Name;
    // Kept as a function pointer, so the table holds only an address; the class itself is asked
    // for when the registration body calls it.
    Handle<Class> (*RecordClass)();
    const char* Category;
    const char* Description;
};

// In value order; names and numbers are stored in saved triggers.
const CoreEventEntry k_CoreEventEntries[] = {
    {ce_LogicUpdate, "Logic Update", &KindOf<LogicUpdateEvent>, "Scene", "Logic update has occured."},
    {ce_CollisionEnter, "Collision Enter", &KindOf<CollisionEvent>, "Physics",
     "An entity begins colliding with another."},
    {ce_CollisionExit, "Collision Exit", &KindOf<CollisionEvent>, "Physics", "An entity ends colliding with another."},
    {ce_TriggerEnter, "Trigger Enter", &KindOf<TriggerVolumeEvent>, "Physics", "Entity enters a trigger volume."},
    {ce_TriggerExit, "Trigger Exit", &KindOf<TriggerVolumeEvent>, "Physics", "Entity exits a trigger volume."},
    {ce_SceneLoaded, "Scene Loaded", &KindOf<Event>, "Scene", "Scene has just finished loading."},
    {ce_KeyPressed, "Key Pressed", &KindOf<KeyboardEvent>, "Input", "A key has been pressed."},
    {ce_ButtonHeld, "Button Held", &KindOf<ControllerButtonEvent>, "Input", "A button has been pressed."},
    {ce_ButtonTriggered, "Button Triggered", &KindOf<ControllerButtonEvent>, "Input", "A button has been triggered."},
    {ce_ButtonReleased, "Button Released", &KindOf<ControllerButtonEvent>, "Input", "A button has been released."},
    {ce_ControllerConnected, "Controller Connected", &KindOf<ControllerEvent>, "Input", "A controller has connected."},
    {ce_ControllerDisconnected, "Controller Disconnected", &KindOf<ControllerEvent>, "Input",
     "A controller has disconnected."},
};
}

VIREO_REGISTER_TYPE(Vireo::CoreEvents, "CoreEvents")
{
    AddValueLifetime();
    SetIntegralType<unsigned int>();
    for (const CoreEventEntry& entry : k_CoreEventEntries)
    {
        AddEnumConstant(entry.Name, entry.Value);
        // Keyed by the same name as the constant added just before. The "Key Pressed" row, for
        // example, gives constant 6 and an attribute with the class of KeyboardEvent in category
        // "Input".
        AddConstantAttribute<Vireo::TriggerEventAttr>(entry.Name, entry.RecordClass(), entry.Category,
                                                      entry.Description);
    }
}
