#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Game/C_AITargeting.h"
#include "Game/C_UnitTag.h"

namespace Vireo
{
// Refreshes every seeker's choice once a frame: among the units of its space
// whose side it seeks, the nearest one that it senses by its view wedge or
// its distance radius (wider while it holds a target). "DebugRendering" draws
// each seeker's senses.
class SAITargeting : public ISystem<10, EntityComponentTuple<CAITargeting, CTransform>,
                                    EntityComponentTuple<CUnitTag, Optional<CRigidBody>, CTransform>>
{
public:
    using Seekers = EntityComponentTuple<CAITargeting, CTransform>;
    using Units = EntityComponentTuple<CUnitTag, Optional<CRigidBody>, CTransform>;

    void UpdateSpace(Handle<Space> space, Seekers::Range seekers, Units::Range units) override;
    Handle<Class> GetType() const override { return GetStaticType<SAITargeting>(); }

    bool DebugRendering = false;

private:
    static void i_DrawSenses(const CAITargeting& seeker, const ZRV_Math::Vector3& position,
                             const ZRV_Math::Vector3& forward);
};
}
