#pragma once

#include <vector>

#include "Core/Core_SpaceView.h"
#include "Core/PhysicsIntegration/Core_PhysicsQueries.h"
#include "ZRV_Math/Quaternion.h"

namespace Vireo
{
// The game's questions to the physics scene, and shattering. Main thread,
// between physics steps; every call answers false without a physics system.
class Physics
{
public:
    static bool RayCast(const SpaceView& space, RayCastQuery& query);
    static bool QueryAABB(const SpaceView& space, AABBQuery& query);
    static bool QueryTOI(const SpaceView& space, TOIQuery& query);
    static bool QueryDistance(const SpaceView& space, DistanceQuery& query);
    // Where the body of the transform's entity is after t of a fixed step.
    static bool Advance(const Handle<CTransform>& transform, const Handle<CRigidBody>& body, float t,
                        ZRV_Math::Vector3& position, ZRV_Math::Quaternion& rotation);
    // Cuts the entity's hull by count random planes near point into piece
    // entities (their ids appended to pieces) and removes the entity. False,
    // changing nothing, when it cannot be cut.
    static bool Shatter(const UniqueId& entity, const ZRV_Math::Vector3& point, float spread, int count,
                        std::vector<UniqueId>& pieces);
};
}
