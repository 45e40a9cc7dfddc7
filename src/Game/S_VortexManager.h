#pragma once

#include <unordered_map>
#include <vector>

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Game/C_VortexCenter.h"
#include "Game/C_VortexOrbiter.h"
#include "Util/UniqueId.h"

namespace Vireo
{
using VortexCenterTuple = EntityComponentTuple<const CTransform, CVortexCenter>;
using VortexOrbiterTuple = EntityComponentTuple<CTransform, CVortexOrbiter>;

// Builds the orbiters of every vortex centre's new or recounted rings from the
// rings' templates and moves each orbiter along its ring every frame.
class SVortexManager : public ISystem<10, VortexCenterTuple, VortexOrbiterTuple>
{
public:
    void UpdateSpace(Handle<Space> space, VortexCenterTuple::Range centers,
                     VortexOrbiterTuple::Range orbiters) override;
    Handle<Class> GetType() const override { return GetStaticType<SVortexManager>(); }

    // Per centre id, per ring, the orbiters made for it; kept after the centre goes.
    std::unordered_map<UniqueId, std::vector<std::vector<UniqueId>>, UniqueIdHasher> OrbiterIds;

private:
    void i_Rebuild(const Handle<Space>& space, const UniqueId& center, const ZRV_Math::Vector3& position,
                   CVortexCenter& rings);
    static void i_Place(const UniqueId& center, const CTransform& transform, CVortexCenter& rings,
                        VortexOrbiterTuple::Range orbiters);
};
}
