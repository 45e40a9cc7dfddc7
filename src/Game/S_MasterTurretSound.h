/*
 * Declares the system that answers a turret's entry into Active with one sound event; it sees the
 * state machines as const, so every state change is made elsewhere.
 */
#pragma once

#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_ISystem.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_MasterTurret.h"

namespace Vireo
{
// Starts a master turret's theme once, as it becomes Active.
class SMasterTurretSound
    : public ISystem<11, EntityComponentTuple<CSoundEmitter, const CStateMachineManager, CMasterTurret>>
{
public:
    using Tuple = EntityComponentTuple<CSoundEmitter, const CStateMachineManager, CMasterTurret>;

    static constexpr std::uint32_t k_ThemeSound = 0x9E620613u;

    void UpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    Handle<Class> GetType() const override;
};
}
