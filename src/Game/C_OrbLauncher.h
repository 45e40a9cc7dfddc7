#pragma once

#include "Core/Core_Component.h"
#include "Util/UniqueId.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// The player's orb thrower: draw, sweet-spot, lock-on and recall tunables, and
// the live draw state that SOrbLauncher writes. Its progress (ready, orb out,
// drawing, fire, recall requested) lives in state machine 1 of the entity.
class COrbLauncher : public Component
{
public:
    COrbLauncher() = default;
    // Every field travels, the live draw state and OrbId included.
    COrbLauncher(const COrbLauncher& other) = default;
    ~COrbLauncher() override = default;

    Handle<Class> GetType() const override;

    // Radians from the world forward to a lock-on candidate; pi/2 admits the front half-space.
    float LockOnFieldOfView = 1.5707964f;
    // World units from the lock-on origin to a candidate.
    float LockOnDistance = 50.0f;
    // Seconds; DrawTimer stops here and only a full draw looks for a target.
    float DrawTimeMax = 0.75f;
    // Seconds; a shorter draw is cancelled on release.
    float DrawTimeMin = 0.0f;
    // Seconds the current draw has lasted, never above DrawTimeMax.
    float DrawTimer = 0.0f;
    // SweetSpotStart <= DrawTimer <= SweetSpotEnd on the last drawing frame.
    bool InSweetSpot = false;
    float SweetSpotStart = 0.5f;
    float SweetSpotEnd = 0.75f;
    // World units per second outside and inside the sweet spot.
    float FireSpeedNormal = 20.0f;
    float FireSpeedSweetSpot = 100.0f;
    // Launch direction chosen while drawing; the launch velocity is this times the speed.
    ZRV_Math::Vector3 AimDirection{0.0f, 0.0f, 0.0f};
    // Seconds a recalled orb takes to fly back.
    float RecallTime = 0.5f;
    // The orb fired last; kept after that orb is gone.
    UniqueId OrbId = k_ObjectInvalid;
};

// Machine 1 of the launcher entity's CStateMachineManager.
enum OrbLauncherState : unsigned
{
    ols_Ready = 0,
    ols_OrbOut = 1,
    ols_Drawing = 2,
    ols_Fire = 3,
    ols_RecallRequested = 4,
};

constexpr unsigned k_OrbLauncherMachine = 1;

// Height above the launcher's origin of an orb's spawn point, the lock-on
// origin and the recall target.
inline const ZRV_Math::Vector3 LaunchOffset{0.0f, 2.0f, 0.0f};
}
