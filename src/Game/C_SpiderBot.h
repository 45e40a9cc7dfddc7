#pragma once

#include <cstdint>

#include "Core/Core_Component.h"
#include "Game/AIMovementConfig.h"
#include "Game/AITargetConfig.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// Machine 0 of a spider bot and its states.
constexpr unsigned k_SpiderBotMachine = 0;
enum SpiderBotState : unsigned
{
    sbs_Idle = 0,
    sbs_Awaken = 1,
    sbs_Strafe = 2,
    sbs_DiveAttack = 3,
    sbs_Explode = 4,
    sbs_Retreat = 5,
};

// A spider bot's tuning and the values its state system keeps between frames.
class CSpiderBot : public Component
{
public:
    CSpiderBot() = default;
    CSpiderBot(const CSpiderBot& other) = default;
    CSpiderBot& operator=(const CSpiderBot& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CSpiderBot>(); }

    const AIMovementConfig& GetAwakenMovementConfig() const { return AwakenMovementConfig; }
    void SetAwakenMovementConfig(const AIMovementConfig& config) { AwakenMovementConfig = config; }
    const AIMovementConfig& GetStrafeMovementConfig() const { return StrafeMovementConfig; }
    void SetStrafeMovementConfig(const AIMovementConfig& config) { StrafeMovementConfig = config; }
    const AIMovementConfig& GetDiveMovementConfig() const { return DiveMovementConfig; }
    void SetDiveMovementConfig(const AIMovementConfig& config) { DiveMovementConfig = config; }
    const AITargetConfig& GetTargetConfig() const { return TargetConfig; }
    void SetTargetConfig(const AITargetConfig& config) { TargetConfig = config; }

    // Runtime: circling direction (negative clockwise) and radius.
    std::int32_t StrafeSide = 0;
    float StrafeDistance = 20.0f;
    // Runtime countdowns (s). A first visit reads them before its begin step
    // draws fresh ones, so they start at a whole second: no first visit of a
    // timed state is cut to one frame, and a dive's share left is never 0/0.
    float DiveDuration = 1.0f;
    float DiveTimeLeft = 1.0f;
    // Where the dive's last stretch heads: the target's last position while homing.
    ZRV_Math::Vector3 DiveTargetPosition;
    float ExplodeTimeLeft = 1.0f;
    // Kept for files and the editor; the attack takes its values from its system.
    float ExplodeRadius = 15.0f;
    float ExplodeDamage = 50.0f;
    float ExplodeKnockbackForce = 100.0f;
    // Removal splits the bot into NumberOfBabies half-size bots.
    bool CreateBabies = false;
    std::int32_t NumberOfBabies = 3;
    float RetreatTimeLeft = 1.0f;
    AIMovementConfig AwakenMovementConfig;
    AIMovementConfig StrafeMovementConfig;
    AIMovementConfig DiveMovementConfig;
    AITargetConfig TargetConfig;
};
}
