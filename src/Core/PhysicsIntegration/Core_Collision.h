#pragma once

#include <cstdint>

#include "Util/UniqueId.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
class EntityTags;

enum CollisionState : std::int32_t
{
    cs_CollisionEnter = 0,
    cs_CollisionExit = 1,
    cs_CollisionStay = 2,
    cs_TriggerEnter = 3,
    cs_TriggerExit = 4,
    cs_TriggerStay = 5,
};

// One point of a contact: midway between the surfaces, with their signed gap.
struct ContactPoint
{
    ZRV_Math::Vector3 Position;
    float Separation = 0.0f;
};

// One contact of a collider with another entity during the last physics step.
struct Collision
{
    // The other entity.
    UniqueId EntityId;
    // Points into the other entity; valid only while it lives.
    const EntityTags* Tags = nullptr;
    CollisionState State = cs_CollisionEnter;
    // From the list's owner towards the other entity.
    ZRV_Math::Vector3 Normal;
    ContactPoint Points[4];
    std::int32_t PointCount = 0;
};
}
