#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Game/C_DeathObject.h"
#include "Game/C_Health.h"

namespace Vireo
{
// Counts every unit's damage cooldown down and carries out the deaths of the
// frame, after the damage dealers: six experience drops (not for the player),
// the "DeathObject" remains when the unit has a model and a CDeathObject, a
// DeathEvent to every space, and the removal.
class SHealth : public ISystem<20, EntityComponentTuple<CHealth, CTransform, Optional<CModel>, Optional<CDeathObject>>>
{
public:
    using Units = EntityComponentTuple<CHealth, CTransform, Optional<CModel>, Optional<CDeathObject>>;

    // Loads the "Exp" drop template; without it (or without its CTransform or
    // CRigidBody) deaths drop nothing, reported once.
    SHealth();

    void UpdateSpace(Handle<Space> space, Units::Range units) override;
    Handle<Class> GetType() const override { return GetStaticType<SHealth>(); }

    // The experience drop, changed in place before each copy.
    Handle<Archetype> ExpArchetype;

private:
    void i_Die(const Handle<Space>& space, const Units::Entry& unit);
    void i_DropExperience(const Handle<Space>& space, const CTransform& transform);
    static void i_LeaveRemains(const Handle<Space>& space, const CTransform& transform, const CModel& model,
                               const CDeathObject& settings);
};
}
