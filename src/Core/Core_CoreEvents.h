#pragma once

namespace Vireo
{
// The engine's event numbers, carried in Event::Id. Saved triggers name them by
// the registered names "CoreEvents" and each constant's display name, so the
// names and numbers are stored data. The game module numbers its own from 12.
enum CoreEvents : unsigned int
{
    ce_LogicUpdate = 0,
    ce_CollisionEnter = 1,
    ce_CollisionExit = 2,
    ce_TriggerEnter = 3,
    ce_TriggerExit = 4,
    ce_SceneLoaded = 5,
    ce_KeyPressed = 6,
    ce_ButtonHeld = 7,
    ce_ButtonTriggered = 8,
    ce_ButtonReleased = 9,
    ce_ControllerConnected = 10,
    ce_ControllerDisconnected = 11,
};
}
