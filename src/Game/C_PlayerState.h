#pragma once

#include <cstdint>

#include "Core/Core_Component.h"

namespace Vireo
{
// Marks the player entity. Run-time state only: nothing of it is stored in
// files, so every player starts with controller 0 and an armed fire latch.
class CPlayerState : public Component
{
public:
    CPlayerState() = default;
    CPlayerState(const CPlayerState& other) = default;

    Handle<Class> GetType() const override;

    // The player's controller, copied into its CInputHandler when the player
    // joins the input system.
    std::uint32_t PlayerIndex = 0;
    // True once fire has been let go since the body last became Idle; a draw
    // or a recall starts only while it holds.
    bool FireReleased = true;
};

// Machine 0 of the player's CStateMachineManager: what the body is doing.
enum PlayerBodyState : unsigned
{
    pbs_Idle = 0,
    pbs_Walk = 1,
    pbs_Run = 2,
    pbs_Dive = 3,
    pbs_Draw = 4,
    pbs_Recall = 5,
    pbs_Ascend = 6,
};

constexpr unsigned k_PlayerBodyMachine = 0;
}
