#pragma once

#include <vector>

#include "Core/Core_CTransform.h"
#include "Core/Core_EntityComponentTuple.h"
#include "Core/Core_SpaceView.h"
#include "Util/UniqueId.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// One lock-on search: who looks from where, the bias vectors of the score and
// the candidates, which are a caller's tuple read in place.
struct TargetQuery
{
    // Handed unchanged to every line-of-sight ray.
    SpaceView View;
    // World point candidates are judged from and rays start at.
    ZRV_Math::Vector3 Origin{0.0f, 0.0f, 0.0f};
    // Unit axis of the view cone; weight 1 in the score.
    ZRV_Math::Vector3 Forward{0.0f, 0.0f, 0.0f};
    // Score bias, weight 1/3, not normalised: speed scales its pull.
    ZRV_Math::Vector3 Velocity{0.0f, 0.0f, 0.0f};
    // Score bias, weight 2/3, not normalised.
    ZRV_Math::Vector3 ViewDirection{0.0f, 0.0f, 0.0f};
    // Score bias, weight 1, not normalised.
    ZRV_Math::Vector3 Steering{0.0f, 0.0f, 0.0f};
    // Radians between Forward and the direction to a candidate, bound included.
    float MaxAngle = 0.0f;
    // World units from Origin to a candidate, bound included.
    float MaxDistance = 0.0f;
    // Every stored entry is a candidate, also one removed earlier this frame:
    // it keeps a valid transform until the frame's deletions.
    TupleRange<CTransform> Candidates{nullptr};
};

// The best-scoring visible candidate with a positive score; k_ObjectInvalid when none.
UniqueId i_FindLockOnTarget(const TargetQuery& query);
// Every visible candidate, highest score first; nearer ones gain 1.5 per unit of range left.
std::vector<UniqueId> i_RankLockOnTargets(const TargetQuery& query);
}
