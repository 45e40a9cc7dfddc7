#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_OrbLauncher.h"
#include "Game/C_OrbOrbit.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
// While a launcher holds its orb (launcher machine in ready), an "OrbitOrb"
// entity made from the archetype of that name circles it, and so does every
// other orb-tagged entity of the space; the entity goes when the orb is drawn.
class SOrbOrbit
    : public ISystem<100, EntityComponentTuple<COrbLauncher, CTransform, COrbOrbit, CStateMachineManager>,
                     EntityComponentTuple<TupleTags<tag_Orb>, CTransform>>
{
public:
    using Launchers = EntityComponentTuple<COrbLauncher, CTransform, COrbOrbit, CStateMachineManager>;
    using Orbiters = EntityComponentTuple<TupleTags<tag_Orb>, CTransform>;

    static constexpr const char* k_OrbitOrbName = "OrbitOrb";

    // The orbiting entities keep their empty hooks.
    using Orbiters::TupleAdded;
    using Orbiters::TupleRemoved;
    // Takes the "OrbitOrb" archetype, which the scene must have loaded.
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<COrbLauncher>& launcher,
                    Handle<CTransform>& transform, Handle<COrbOrbit>& orbit,
                    Handle<CStateMachineManager>& machines) override;
    // The launcher is gone: so is the last orbit entity made.
    void TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<COrbLauncher>& launcher,
                      Handle<CTransform>& transform, Handle<COrbOrbit>& orbit,
                      Handle<CStateMachineManager>& machines) override;
    void UpdateSpace(Handle<Space> space, Launchers::Range launchers, Orbiters::Range orbiters) override;
    Handle<Class> GetType() const override { return GetStaticType<SOrbOrbit>(); }

    // The entity last made from the archetype; one for the whole system.
    UniqueId OrbitOrbId{0};
    Handle<Archetype> OrbitOrbArchetype;

private:
    void i_Spawn(const Handle<Space>& space, const CTransform& launcher, COrbOrbit& orbit);
    static void i_Circle(const CTransform& launcher, COrbOrbit& orbit, CTransform& orbiter);

    bool i_Reported = false;
};
}
