#pragma once

#include "Core/Core_ISystem.h"
#include "Game/C_DamageOnRelease.h"
#include "Game/C_Health.h"
#include "Game/C_OrbSlot.h"

namespace Vireo
{
// Hurts an entity in the frame its orb slot lets an orb go. Runs after both
// slot systems, while their one-frame release flag stands.
class SDamageOnRelease
    : public ISystem<12, EntityComponentTuple<const COrbSlot, CHealth, const CDamageOnRelease>>
{
public:
    using Targets = EntityComponentTuple<const COrbSlot, CHealth, const CDamageOnRelease>;

    void UpdateSpace(Handle<Space> space, Targets::Range targets) override;
    Handle<Class> GetType() const override { return GetStaticType<SDamageOnRelease>(); }
};
}
