#pragma once

#include <cstdint>
#include <vector>

#include "Core/Core_CTransform.h"
#include "Core/Core_Handle.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Util/UniqueId.h"
#include "ZRV_Math/AABB.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
class EntityTags;

// A segment from Origin to Origin + Direction x MaxFraction and the nearest accepted hit.
struct RayCastQuery
{
    ZRV_Math::Vector3 Origin{0.0f, 0.0f, 0.0f};
    ZRV_Math::Vector3 Direction{0.0f, 0.0f, 0.0f};
    float MaxFraction = 10.0f;
    std::uint32_t Layers = 1;
    UniqueId HitId{0};
    const EntityTags* HitTags;
    // In units of Direction: the hit lies at Origin + Direction x HitFraction.
    float HitFraction;
    ZRV_Math::Vector3 HitNormal{0.0f, 0.0f, 0.0f};
};

// Every collider overlapping Box; results are appended.
struct AABBQuery
{
    ZRV_Math::AABB Box;
    std::uint32_t Layers = 1;
    std::vector<UniqueId> HitIds;
    std::vector<const EntityTags*> HitTags;
};

// The earliest touch of two moving bodies within Fraction of a fixed step.
struct TOIQuery
{
    Handle<CTransform> TransformA;
    Handle<CRigidBody> RigidBodyA;
    Handle<CTransform> TransformB;
    Handle<CRigidBody> RigidBodyB;
    // Picks the triangles of a mesh shape to test.
    ZRV_Math::AABB Region{ZRV_Math::Vector3(0.0f, 0.0f, 0.0f), ZRV_Math::Vector3(0.0f, 0.0f, 0.0f)};
    float Fraction = 1.0f;
};

// The closest points of two bodies' cores after Fraction of a fixed step.
struct DistanceQuery
{
    Handle<CTransform> TransformA;
    Handle<CRigidBody> RigidBodyA;
    Handle<CTransform> TransformB;
    Handle<CRigidBody> RigidBodyB;
    ZRV_Math::AABB Region{ZRV_Math::Vector3(0.0f, 0.0f, 0.0f), ZRV_Math::Vector3(0.0f, 0.0f, 0.0f)};
    float Fraction = 1.0f;
    ZRV_Math::Vector3 PointA{0.0f, 0.0f, 0.0f};
    ZRV_Math::Vector3 PointB{0.0f, 0.0f, 0.0f};
    float Distance = 0.0f;
};
}
