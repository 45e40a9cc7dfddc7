#pragma once

#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_AITargeting.h"
#include "Game/C_Turret.h"

namespace Vireo
{
using TurretFireTuple = EntityComponentTuple<TupleTags<>, CTransform, CStateMachineManager, CSoundEmitter, CTurret,
                                             CAITargeting, CRigidBody>;

// A turret's shot: when Fire begins it sounds the firing sound and aims at
// the ground below its target; each "Fire" marker of that sound launches one
// projectile toward the aim point and kicks the turret back.
class STurretFire : public ISystem<11, TurretFireTuple>
{
public:
    static constexpr std::uint32_t k_FireSound = 0x7F1F2FB2u;
    // How far below the target the aim ray looks for ground, and on which layer.
    static constexpr float k_AimReach = 10.0f;
    static constexpr std::uint32_t k_AimLayers = 2;
    static constexpr float k_MuzzleOffset = 2.0f;
    static constexpr float k_Recoil = 3.0f;

    // Builds the projectile template: small transform, solid capsule, weightless
    // dynamic body, the default sphere, a 3 s projectile, the projectile tag.
    STurretFire();

    void UpdateSpace(Handle<Space> space, TurretFireTuple::Range turrets) override;
    Handle<Class> GetType() const override;

    // What every projectile is copied from; rewritten before each launch.
    Archetype ProjectileArchetype;
};
}
